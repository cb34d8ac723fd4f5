// Win32 TrayIcon: Shell_NotifyIconW with a hidden window for its notifications (see tray_icon.h).
#include "platform/win32/tray_icon.h"

#include <shellapi.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace tintwell::platform::win32 {
namespace {

constexpr UINT kIconId = 1;
constexpr UINT kBalloonTimeoutMs = 15000;

}  // namespace

TrayIcon::TrayIcon(HICON icon, std::u16string_view tooltip)
    : icon_(icon),
      tooltip_(tooltip.substr(0, std::size(NOTIFYICONDATAW{}.szTip) - 1)),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")),
      window_(MessageWindow::Kind::kHidden,
              [this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
                  result = 0;
                  return onMessage(message, lParam);
              }) {}

TrayIcon::~TrayIcon() { remove(); }

void TrayIcon::setShown(bool shown) {
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    if (shown) {
        add();
    } else {
        remove();
    }
}

void TrayIcon::setOnDoubleClick(std::function<void()> handler) {
    onDoubleClick_ = std::move(handler);
}

NOTIFYICONDATAW TrayIcon::iconData() const {
    NOTIFYICONDATAW data{};
    // The size Windows 2000 and XP know (up to the balloon's dwInfoFlags);
    // later versions take it too. Nothing past it (the icon's GUID, the
    // balloon's own icon) is used.
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = window_.handle();
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon_;
    std::copy(tooltip_.begin(), tooltip_.end(), data.szTip);  // the rest stays zero
    return data;
}

void TrayIcon::add() {
    if (window_.handle() == nullptr) {
        return;
    }
    NOTIFYICONDATAW data = iconData();
    // After a "TaskbarCreated" the icon is usually gone; when it is not, it is updated.
    added_ = Shell_NotifyIconW(NIM_ADD, &data) || Shell_NotifyIconW(NIM_MODIFY, &data);
    if (added_) {
        // Asked anew after every NIM_ADD; a shell that refuses it keeps the mouse's notifications.
        data.uVersion = NOTIFYICON_VERSION;
        Shell_NotifyIconW(NIM_SETVERSION, &data);
    }
}

bool TrayIcon::showBalloon(std::u16string_view title, std::u16string_view text) {
    if (!added_) {
        return false;
    }
    NOTIFYICONDATAW data = iconData();
    data.uFlags = NIF_INFO;
    // Cut to what the structure holds, with the closing zero (the rest stays zero).
    const std::u16string_view shownTitle = title.substr(0, std::size(data.szInfoTitle) - 1);
    const std::u16string_view shownText = text.substr(0, std::size(data.szInfo) - 1);
    std::copy(shownTitle.begin(), shownTitle.end(), data.szInfoTitle);
    std::copy(shownText.begin(), shownText.end(), data.szInfo);
    data.dwInfoFlags = NIIF_INFO;
    data.uTimeout = kBalloonTimeoutMs;  // Windows XP only; later ones follow the user's settings
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void TrayIcon::remove() {
    if (!added_) {
        return;
    }
    NOTIFYICONDATAW data = iconData();
    Shell_NotifyIconW(NIM_DELETE, &data);
    added_ = false;
}

bool TrayIcon::onMessage(UINT message, LPARAM lParam) {
    if (message == kTrayCallbackMessage) {
        const UINT event = LOWORD(lParam);
        const bool chosen = event == WM_LBUTTONDBLCLK || event == NIN_KEYSELECT ||
                            (event == NIN_SELECT && !afterClick_);
        if (event != WM_MOUSEMOVE) afterClick_ = event == WM_LBUTTONUP;  // a move ends no click
        if (chosen && onDoubleClick_) {
            const std::function<void()> handler = onDoubleClick_;  // the handler may replace itself
            handler();
        }
        return true;
    }
    if (taskbarCreated_ != 0 && message == taskbarCreated_) {
        if (shown_) {
            add();
        }
        return true;
    }
    return false;
}

}  // namespace tintwell::platform::win32
