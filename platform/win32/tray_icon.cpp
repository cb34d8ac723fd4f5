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
    // The size Windows XP knows (up to guidItem); later versions take it too.
    // Nothing past it (the balloon's own icon, Vista on) is used.
    data.cbSize = offsetof(NOTIFYICONDATAW, guidItem) + sizeof(data.guidItem);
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
        if (LOWORD(lParam) == WM_LBUTTONDBLCLK && onDoubleClick_) {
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
