// The whole program behind the main window: every element's handler, wired to the platform's
// services.
//
// The window (the Win32 view, or a test) renders form() and forwards the
// user's actions here by control ID; the element table says which reaction
// each action runs. The window holds no behaviour of its own.
#pragma once

#include <optional>
#include <string>

#include "app/lifecycle.h"
#include "chatclient/bridge.h"
#include "form/elements.h"
#include "form/form1.h"
#include "form/keyboard.h"
#include "hooks/auto_fade.h"
#include "hooks/switches.h"
#include "palette/palette_editor.h"
#include "palette/palette_files.h"
#include "platform/app_exit.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/colour_chooser.h"
#include "platform/error_text.h"
#include "platform/event_pump.h"
#include "platform/file_dialog.h"
#include "platform/file_store.h"
#include "platform/popup_menu.h"
#include "platform/settings_store.h"
#include "platform/subclass_hook.h"
#include "platform/timer.h"
#include "platform/tray_icon.h"
#include "platform/window_frame.h"
#include "platform/window_ops.h"

namespace tintwell::app {

// The services the program runs on; all must outlive the program object. Fill
// it by name (designated initialisers), so that two services of one type
// cannot swap places unseen.
struct Services {
    platform::SettingsStore& settings;
    platform::ColourChooser& blahz;       // colour chooser
    platform::FileDialog& CommonDialog1;  // open and save dialogs
    platform::FileStore& files;
    platform::PopupMenu& options;        // Form2's options menu
    platform::WindowOps& windows;        // the chat client's windows
    const platform::CodePage& codePage;  // text crossing to the chat client
    platform::Clock& clock;
    platform::EventPump& events;
    platform::SubclassHook& SubClass1;
    platform::SubclassHook& SubClass2;
    platform::SubclassHook& SubClass3;
    platform::Timer& Timer1;
    platform::AppExit& appExit;
    platform::WindowFrame& frame;  // Form1 itself
    platform::TrayIcon& icon1;
    const platform::ErrorText& errorText;  // the system's words for an error
    std::u16string programFolder;          // without a trailing separator
};

// Something the window should tell the user after an action (a palette file
// that could not be read or written).
struct Notice {
    std::u16string title;
    std::u16string text;
};

// A short description of a failed palette file operation, for the user:
// what failed on which file, then the system's reason in its own words. A
// save that failed in any way says the palette could not be saved and
// suggests a folder of the user's own.
Notice DescribeFileError(const platform::FileError& error, const platform::ErrorText& errorText,
                         bool saving = false);

class TintwellApp {
public:
    explicit TintwellApp(const Services& services);
    TintwellApp(const TintwellApp&) = delete;
    TintwellApp& operator=(const TintwellApp&) = delete;

    form::Form1& form() { return form_; }
    const form::Form1& form() const { return form_; }

    // Start-up: the window is pinned on top and the colour count restored.
    void load();

    // A click (press and release) on the element: runs its click reaction;
    // elements without one ignore it. Gives what the window should tell the
    // user afterwards, if anything.
    std::optional<Notice> click(form::ControlId id);

    // The user moved the scroll bar to value, by an arrow, a click in the
    // trough, or the thumb (dragging: the thumb is still being dragged). The
    // value is kept within the bar's range and its reaction runs if it
    // changed; the colour count ignores a thumb still being dragged.
    void scroll(form::ControlId id, int value, bool dragging = false);

    // The scroll bar moves by step from where it stands, as its arrows,
    // trough and ends move it, and its reaction runs if the value changed.
    void scrollBy(form::ControlId id, form::ScrollStep step);

    // The part of a key's command (form::commandFor) that is the program's:
    // the click of command.click runs through the same dispatch as a mouse
    // click, or command.scroll moves by command.step. The focus is the
    // window's to move (first, so that a dialog the click opens returns to
    // it). Gives what the window should tell the user afterwards, if anything.
    std::optional<Notice> key(const form::KeyCommand& command);

    // A mouse button (any) went down on the element without starting a
    // click on it: runs its press reaction, if any.
    void press(form::ControlId id);

    // A mouse button (any) went down on the window's own surface.
    void mouseDownOnSurface();

    // The window asks to close (Alt+F4, the task bar): ends the program as
    // "exit" does.
    void close();

    // Tintwell was started again: this window comes back (Lifecycle::AnotherStart).
    void anotherStart();

    // The state of the element as the window shows it.
    form::ElementState state(form::ControlId id) const;

    // Whether a click on the element does something.
    static bool clickable(const form::Element& element);
    static bool clickable(form::ControlId id);

private:
    form::Form1 form_;
    const platform::ErrorText& errorText_;
    chatclient::Bridge bridge_;
    palette::PaletteEditor palette_;
    palette::PaletteFiles paletteFiles_;
    hooks::Switches switches_;
    hooks::AutoFade autoFade_;
    Lifecycle lifecycle_;
};

}  // namespace tintwell::app
