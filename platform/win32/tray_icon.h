// Win32 TrayIcon: the program's icon in the notification area (Shell_NotifyIconW), with its own
// hidden window.
//
// Implements platform/tray_icon.h. The icon carries the tooltip
// tooltip given to it (cut to the 127 characters the shell shows). Its notifications go to a hidden
// window of this object, so the main window needs to route nothing; a double-click
// (WM_LBUTTONDBLCLK) runs the handler on the thread that created the object. The icon asks for the
// shell's version 3 behaviour (NIM_SETVERSION, Windows 2000 on), in which the user's choice of the
// icon from the keyboard (Windows+B, the arrows, Enter or Space) arrives as NIN_KEYSELECT, and
// Enter on an icon chosen with the mouse as NIN_SELECT: both run the handler too. (The shell also
// sends NIN_SELECT right after a click's WM_LBUTTONUP; that one is no choice and runs nothing.)
// Balloons are NIF_INFO in the structure's Windows 2000/XP size. When Explorer starts again it
// broadcasts "TaskbarCreated", and a shown icon is added again. The destructor removes the icon.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/tray_icon.h"
#include "platform/win32/message_window.h"

namespace tintwell::platform::win32 {

// The notification message the icon sends to its window.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;

class TrayIcon final : public platform::TrayIcon {
public:
    // icon: the image shown (the caller keeps it alive while this object
    // lives); tooltip: the text shown when the pointer rests on it.
    TrayIcon(HICON icon, std::u16string_view tooltip);
    ~TrayIcon() override;

    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void setShown(bool shown) override;
    bool shown() const override { return shown_; }
    void setOnDoubleClick(std::function<void()> handler) override;
    bool showBalloon(std::u16string_view title, std::u16string_view text) override;

    // Whether the icon is in the notification area now: shown and accepted
    // by the shell.
    bool inTray() const { return added_; }
    // The hidden window that receives the icon's notifications.
    HWND window() const { return window_.handle(); }

private:
    bool onMessage(UINT message, LPARAM lParam);
    NOTIFYICONDATAW iconData() const;
    void add();
    void remove();

    HICON icon_;
    std::u16string tooltip_;
    bool shown_ = false;
    bool added_ = false;
    bool afterClick_ = false;  // the last notification was a left button's release
    UINT taskbarCreated_;
    std::function<void()> onDoubleClick_;
    MessageWindow window_;
};

}  // namespace tintwell::platform::win32
