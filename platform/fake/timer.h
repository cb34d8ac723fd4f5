// A timer for tests that ticks when the test says so (implements platform/timer.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/timer.h"

namespace tintwell::platform::fake {

class FakeTimer : public Timer {
public:
    void setEnabled(bool enabled) override {
        enabled_ = enabled;
        changes_.push_back(enabled);
    }
    bool enabled() const override { return enabled_; }
    void setInterval(std::uint32_t milliseconds) override { interval_ = milliseconds; }
    std::uint32_t interval() const override { return interval_; }
    void setOnTick(TickHandler handler) override { onTick_ = std::move(handler); }

    // Delivers one tick as the real timer would: only while enabled with a
    // non-zero interval. Returns whether the handler ran.
    bool tick() {
        if (!enabled_ || interval_ == 0 || !onTick_) return false;
        const TickHandler handler = onTick_;
        handler();
        return true;
    }

    // Every setEnabled call, in order.
    const std::vector<bool>& enabledChanges() const { return changes_; }

private:
    bool enabled_ = false;
    std::uint32_t interval_ = 0;
    TickHandler onTick_;
    std::vector<bool> changes_;
};

}  // namespace tintwell::platform::fake
