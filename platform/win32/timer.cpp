// Win32 Timer: SetTimer/KillTimer on a message-only window (see timer.h).
#include "platform/win32/timer.h"

#include <utility>

namespace tintwell::platform::win32 {

Timer::Timer(std::uint32_t milliseconds)
    : interval_(milliseconds),
      window_(MessageWindow::Kind::kMessageOnly,
              [this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
                  result = 0;
                  return onMessage(message, wParam);
              }) {}

Timer::~Timer() { stop(); }

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    apply();
}

void Timer::setInterval(std::uint32_t milliseconds) {
    if (milliseconds == interval_) {
        return;
    }
    interval_ = milliseconds;
    apply();
}

void Timer::setOnTick(TickHandler handler) { onTick_ = std::move(handler); }

void Timer::apply() {
    stop();
    if (!enabled_ || interval_ == 0 || window_.handle() == nullptr) {
        return;
    }
    // A fresh id for every start: a WM_TIMER of an earlier start that is
    // still queued carries the old id and is dropped.
    lastId_ = lastId_ == static_cast<UINT_PTR>(-1) ? 1 : lastId_ + 1;
    if (SetTimer(window_.handle(), lastId_, interval_, nullptr) != 0) {
        running_ = lastId_;
    }
}

void Timer::stop() {
    if (running_ != 0) {
        KillTimer(window_.handle(), running_);
        running_ = 0;
    }
}

bool Timer::onMessage(UINT message, WPARAM wParam) {
    if (message != WM_TIMER) {
        return false;
    }
    if (running_ != 0 && wParam == running_ && onTick_) {
        const TickHandler handler = onTick_;  // the handler may replace itself
        handler();
    }
    return true;
}

}  // namespace tintwell::platform::win32
