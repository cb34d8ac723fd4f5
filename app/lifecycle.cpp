// The main window's lifecycle: start-up, drag, hide to the tray and back, exit.
#include "app/lifecycle.h"

#include <string>

#include "fade/colours.h"

namespace tintwell::app {

std::optional<int> StoredColourCount(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    if (text.size() != 1 || text[0] < u'0' + fade::kMinColours ||
        text[0] > u'0' + fade::kMaxColours)
        return std::nullopt;
    return text[0] - u'0';
}

Lifecycle::Lifecycle(palette::PaletteEditor& palette, platform::SettingsStore& settings,
                     platform::WindowFrame& frame, platform::TrayIcon& icon1,
                     platform::Timer& timer1, platform::AppExit& appExit)
    : palette_(palette),
      settings_(settings),
      frame_(frame),
      icon1_(icon1),
      timer1_(timer1),
      appExit_(appExit) {
    icon1_.setOnDoubleClick([this] { icon1_DblClick(); });
}

Lifecycle::~Lifecycle() { icon1_.setOnDoubleClick({}); }

void Lifecycle::Form_Load() {
    frame_.pinOnTop();
    const std::u16string stored = settings_.getSetting(palette::kCountApplication,
                                                       palette::kCountSection, palette::kCountKey);
    const std::optional<int> count = StoredColourCount(stored);
    const int value = count.value_or(fade::kDefaultColourCount);
    palette_.setLabel3Text(std::u16string(1, static_cast<char16_t>(u'0' + value)));
    palette_.setColourCount(value);
}

void Lifecycle::Form_MouseDown() { frame_.beginDrag(); }

void Lifecycle::Label2_Click() {
    frame_.setVisible(false);
    icon1_.setShown(true);
    using palette::kCountApplication, palette::kCountSection;
    if (settings_.getSetting(kCountApplication, kCountSection, kBalloonShownKey).empty() &&
        icon1_.showBalloon(kTrayBalloonTitle, kTrayBalloonText)) {
        settings_.saveSetting(kCountApplication, kCountSection, kBalloonShownKey, kBalloonShown);
    }
}

void Lifecycle::icon1_DblClick() {
    frame_.setVisible(true);
    icon1_.setShown(false);
}

void Lifecycle::AnotherStart() {
    icon1_DblClick();
    frame_.bringToFront();
}

// Kept: "exit" ends at once without releasing the hooks itself; ending the
// process takes them down (the hook DLL drops reports for a gone receiver).
void Lifecycle::Label4_Click() {
    timer1_.setEnabled(false);
    appExit_.exitNow();
}

}  // namespace tintwell::app
