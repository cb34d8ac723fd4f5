// The main window's lifecycle: start-up, drag, hide to the tray and back, exit.
#pragma once

#include <optional>
#include <string_view>

#include "form/form1.h"
#include "palette/palette_editor.h"
#include "platform/app_exit.h"
#include "platform/settings_store.h"
#include "platform/timer.h"
#include "platform/tray_icon.h"
#include "platform/window_frame.h"

namespace tintwell::app {

// The colour count a stored text stands for: a whole number from 2 to 8,
// spaces around it allowed. Anything else (the empty text, words, other
// numbers) stands for no count.
std::optional<int> StoredColourCount(std::u16string_view text);

// The tray's balloon, shown once per user the first time the window hides
// to the tray: where Tintwell went and how to bring it back (on Windows 10
// and later a new icon may sit in the hidden part of the notification area).
inline constexpr std::u16string_view kTrayBalloonTitle = u"Tintwell is still running";
inline constexpr std::u16string_view kTrayBalloonText =
    u"It keeps fading your lines from the notification area. To bring the window back, "
    u"double-click its icon (it may be behind the ^ arrow), or press Windows+B, choose it "
    u"with the arrow keys and press Enter.";
// That the balloon was shown is kept beside the colour count (application and
// section "col"), under this key, as "1".
inline constexpr std::u16string_view kBalloonShownKey = u"balloon";
inline constexpr std::u16string_view kBalloonShown = u"1";

class Lifecycle {
public:
    // All references must outlive the lifecycle. The tray icon's double-click
    // is bound to icon1_DblClick while it lives.
    Lifecycle(palette::PaletteEditor& palette, platform::SettingsStore& settings,
              platform::WindowFrame& frame, platform::TrayIcon& icon1, platform::Timer& timer1,
              platform::AppExit& appExit);
    ~Lifecycle();
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // Start-up, before the window is first shown: pins the window on top and
    // restores the colour count. A stored count 2..8 is shown in Label3 and
    // set (which stores it again only if it differs from 2); nothing stored,
    // or a text that is no count from 2 to 8, gives Label3 "2" and the count
    // 2, and the store keeps what it has until the user changes the count.
    void Form_Load();

    // A mouse button (any) pressed on the window's own surface: the system
    // moves the window with the mouse.
    void Form_MouseDown();

    // "mini.": hides the window and shows the tray icon. The first time for
    // this user (nothing stored under kBalloonShownKey) the icon also shows
    // the balloon, and once the system took it that is stored, so it never
    // comes again; a balloon the system refused is tried at the next "mini.".
    void Label2_Click();

    // Double-click on the tray icon: shows the window where it was, removes
    // the icon.
    void icon1_DblClick();

    // Tintwell was started again while this one runs: the window comes back
    // as from the tray (shown, icon removed) and comes to the front. The
    // other start then ends.
    void AnotherStart();

    // "exit": stops the hook polling and ends the program at once, without
    // releasing the hooks.
    void Label4_Click();

private:
    palette::PaletteEditor& palette_;
    platform::SettingsStore& settings_;
    platform::WindowFrame& frame_;
    platform::TrayIcon& icon1_;
    platform::Timer& timer1_;
    platform::AppExit& appExit_;
};

}  // namespace tintwell::app
