// The whole program behind the main window: every element's handler, wired to the platform's
// services.
#include "app/tintwell_app.h"

#include <string>

namespace tintwell::app {
Notice DescribeFileError(const platform::FileError& error, const platform::ErrorText& errorText,
                         bool saving) {
    std::u16string what;
    switch (error.kind) {
        case platform::FileErrorKind::kOpen:
            what = saving ? u"could not be saved" : u"could not be opened";
            break;
        case platform::FileErrorKind::kRead:
            what = u"could not be read";
            break;
        case platform::FileErrorKind::kWrite:
            what = saving ? u"could not be saved" : u"could not be written";
            break;
    }
    std::u16string text = u"The palette file\n" + error.path + u"\n" + what + u".";
    if (error.reason) text += u"\n\n" + errorText.describe(error.reason);
    // The fades folder beside the program is often one the user may not
    // write to (Program Files, a read-only share).
    if (saving) text += u"\n\nSave it in a folder of your own, such as Documents.";
    return Notice{u"Tintwell", text};
}

TintwellApp::TintwellApp(const Services& s)
    : errorText_(s.errorText),
      bridge_(s.windows, s.codePage, s.clock, s.events),
      palette_(form_, s.settings, s.blahz),
      paletteFiles_(palette_, s.CommonDialog1, s.files, s.programFolder),
      switches_(form_, s.options),
      autoFade_(form_, bridge_, s.events, s.SubClass1, s.SubClass2, s.SubClass3, s.Timer1,
                s.appExit),
      lifecycle_(palette_, s.settings, s.frame, s.icon1, s.Timer1, s.appExit) {}

void TintwellApp::load() { lifecycle_.Form_Load(); }

bool TintwellApp::clickable(const form::Element& element) {
    return element.click != form::Reaction::kNone;
}

bool TintwellApp::clickable(form::ControlId id) {
    const form::Element* e = form::findElement(id);
    return e != nullptr && clickable(*e);
}

std::optional<Notice> TintwellApp::click(form::ControlId id) {
    const form::Element* e = form::findElement(id);
    if (e == nullptr) return std::nullopt;
    std::optional<platform::FileError> error;
    switch (e->click) {
        case form::Reaction::kSelectSwatch:
            palette_.co_Click(e->binding.swatch);
            break;
        case form::Reaction::kPickColour:
            palette_.Picture1_Click();
            break;
        case form::Reaction::kSwitchHooking:
            autoFade_.Label1_Click();
            break;
        case form::Reaction::kHideToTray:
            lifecycle_.Label2_Click();
            break;
        case form::Reaction::kReleaseHooksAndExit:
            autoFade_.Label3_Click();
            break;
        case form::Reaction::kExit:
            lifecycle_.Label4_Click();
            break;
        case form::Reaction::kShowOptions:
            switches_.Label7_Click();
            break;
        case form::Reaction::kSavePalette:
            error = paletteFiles_.Label8_Click();
            break;
        case form::Reaction::kOpenPalette:
            error = paletteFiles_.Label9_Click();
            break;
        case form::Reaction::kResetColours:
            palette_.Label10_Click();
            break;
        // Not clicks; listed rather than a default, so that the compiler names
        // a click reaction added to the table without a handler here.
        case form::Reaction::kNone:
        case form::Reaction::kColourSlider:
        case form::Reaction::kCountSlider:
        case form::Reaction::kMoveWindow:
            break;
    }
    if (error) {
        return DescribeFileError(*error, errorText_, e->click == form::Reaction::kSavePalette);
    }
    return std::nullopt;
}

void TintwellApp::scroll(form::ControlId id, int value, bool dragging) {
    const form::Element* e = form::findElement(id);
    if (e == nullptr || e->binding.bar == nullptr) return;
    switch (e->scrolled) {
        case form::Reaction::kColourSlider:
            break;
        case form::Reaction::kCountSlider:
            if (dragging) return;
            break;
        default:
            return;
    }
    (form_.*e->binding.bar).setValue(value);
}

void TintwellApp::scrollBy(form::ControlId id, form::ScrollStep step) {
    const form::Element* e = form::findElement(id);
    if (e == nullptr || e->binding.bar == nullptr) return;
    const form::ScrollRange& range = *e->scroll;
    const int position = form::scrollPositionOf(range, (form_.*e->binding.bar).value());
    scroll(id, form::scrollValueAt(range, form::steppedPosition(range, position, step)));
}

std::optional<Notice> TintwellApp::key(const form::KeyCommand& command) {
    if (command.scroll) scrollBy(*command.scroll, command.step);
    if (command.click) return click(*command.click);
    return std::nullopt;
}

void TintwellApp::press(form::ControlId id) {
    const form::Element* e = form::findElement(id);
    if (e != nullptr && e->press == form::Reaction::kMoveWindow) lifecycle_.Form_MouseDown();
}

void TintwellApp::mouseDownOnSurface() { lifecycle_.Form_MouseDown(); }

void TintwellApp::close() { lifecycle_.Label4_Click(); }

void TintwellApp::anotherStart() { lifecycle_.AnotherStart(); }

form::ElementState TintwellApp::state(form::ControlId id) const { return form::stateOf(form_, id); }

}  // namespace tintwell::app
