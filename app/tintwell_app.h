// The whole program behind the main window: every element's handler, wired to the platform's
// services.
//
// The window (the Win32 view, or a test) renders form() and forwards the
// user's actions here by element name, as the element table names them; it
// holds no behaviour of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/elements.h"
#include "app/lifecycle.h"
#include "chatclient/bridge.h"
#include "hooks/auto_fade.h"
#include "hooks/switches.h"
#include "palette/palette_editor.h"
#include "palette/palette_files.h"
#include "platform/app_exit.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/colour_chooser.h"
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

// The services the program runs on; all must outlive the program object.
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
    std::u16string programFolder;  // without a trailing separator
};

// Something the window should tell the user after an action (a palette file
// that could not be read or written).
struct Notice {
    std::u16string title;
    std::u16string text;
};

// What the window shows of one element.
struct ElementState {
    std::u16string caption;  // labels
    ColorRef colour = 0;     // swatches and the preview: background
    bool border = false;     // swatches and the preview: single-line border
    int value = 0;           // scroll bars
};

// A short description of a failed palette file operation, for the user.
Notice DescribeFileError(const platform::FileError& error);

class TintwellApp {
public:
    explicit TintwellApp(const Services& services);
    TintwellApp(const TintwellApp&) = delete;
    TintwellApp& operator=(const TintwellApp&) = delete;

    Form1& form() { return form_; }
    const Form1& form() const { return form_; }

    // Start-up: the window is pinned on top and the colour count restored.
    void load();

    // A click on the element of that name (co1..co8, Picture1, Label1..Label10).
    // Elements without a click reaction ignore it. Gives what the window
    // should tell the user afterwards, if anything.
    std::optional<Notice> click(std::string_view name);

    // The user moved scroll bar name (HScroll1..3, VScroll1) to value, by an
    // arrow, a click in the trough or dragging the thumb; the value is kept
    // within the bar's range and its reaction runs if it changed.
    void scroll(std::string_view name, int value);

    // A mouse button (any) went down on the window's own surface.
    void mouseDownOnSurface();

    // The state of the element of that name as the window shows it; the
    // default state for names that hold none (lines, unknown names).
    ElementState state(std::string_view name) const;

    // Whether a click on the element of that name does something.
    static bool clickable(std::string_view name);

private:
    Form1 form_;
    chatclient::Bridge bridge_;
    palette::PaletteEditor palette_;
    palette::PaletteFiles paletteFiles_;
    hooks::Switches switches_;
    hooks::AutoFade autoFade_;
    Lifecycle lifecycle_;
};

}  // namespace tintwell::app
