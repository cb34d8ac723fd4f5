// Win32 Notices: message boxes shown from the message loop (see notices.h).
#include "platform/win32/notices.h"

#include "platform/win32/event_pump.h"
#include "platform/win32/text.h"

namespace tintwell::platform::win32 {
namespace {

constexpr UINT kShowNext = WM_APP + 1;
constexpr UINT_PTR kRetryTimer = 1;

}  // namespace

Notices::Notices(HWND owner)
    : owner_(owner),
      window_(MessageWindow::Kind::kMessageOnly,
              [this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
                  if (message != kShowNext && (message != WM_TIMER || wParam != kRetryTimer)) {
                      return false;
                  }
                  result = 0;
                  showNext();
                  return true;
              }) {}

Notices::~Notices() {
    if (retrying_) KillTimer(window_.handle(), kRetryTimer);
}

void Notices::tell(const std::u16string& title, const std::u16string& text) {
    queued_.push_back({title, text});
    if (!showing_) PostMessageW(window_.handle(), kShowNext, 0, 0);
}

void Notices::showNext() {
    // A box's own message loop may handle another kShowNext: one box at a time.
    if (showing_) return;
    const bool wait = !queued_.empty() && insideEventPass();
    if (wait && !retrying_) {
        // Inside a handler's event pass: look again soon, wherever messages are handled next.
        retrying_ = SetTimer(window_.handle(), kRetryTimer, kRetryMs, nullptr) != 0;
    } else if (!wait && retrying_) {
        KillTimer(window_.handle(), kRetryTimer);
        retrying_ = false;
    }
    if (wait || queued_.empty()) return;
    showing_ = true;
    const Queued next = queued_.front();
    queued_.pop_front();
    MessageBoxW(owner_, toWide(next.text).c_str(), toWide(next.title).c_str(),
                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    showing_ = false;
    if (!queued_.empty()) PostMessageW(window_.handle(), kShowNext, 0, 0);
}

}  // namespace tintwell::platform::win32
