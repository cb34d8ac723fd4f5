// Win32 Timer: SetTimer/KillTimer on a message-only window of the user-interface thread.
//
// Implements platform/timer.h. Create and use it on the user-interface
// thread: its ticks arrive there as WM_TIMER, between other messages, also
// inside an EventPump pass or a modal loop. It starts disabled with the
// interval given to the constructor.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/timer.h"
#include "platform/win32/message_window.h"

namespace tintwell::platform::win32 {

class Timer final : public platform::Timer {
public:
    explicit Timer(std::uint32_t milliseconds = 0);
    // Kills the running timer and destroys its window.
    ~Timer() override;

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setEnabled(bool enabled) override;
    bool enabled() const override { return enabled_; }
    void setInterval(std::uint32_t milliseconds) override;
    std::uint32_t interval() const override { return interval_; }
    void setOnTick(TickHandler handler) override;

private:
    bool onMessage(UINT message, WPARAM wParam);
    // Starts (or restarts, with a fresh id) the system timer when enabled
    // with a non-zero interval, stops it otherwise.
    void apply();
    void stop();

    bool enabled_ = false;
    std::uint32_t interval_ = 0;
    TickHandler onTick_;
    UINT_PTR running_ = 0;  // id of the running system timer, 0 when none
    UINT_PTR lastId_ = 0;
    MessageWindow window_;
};

}  // namespace tintwell::platform::win32
