// A clock for tests that moves only when told (implements platform/clock.h).
#pragma once

#include "platform/clock.h"

namespace tintwell::platform::fake {

class FakeClock : public Clock {
public:
    explicit FakeClock(double start = 0.0) : now_(start) {}

    double now() override { return now_; }

    // Moves the clock forward (never back).
    void set(double seconds) {
        if (seconds > now_) now_ = seconds;
    }
    void advance(double seconds) { set(now_ + seconds); }

private:
    double now_;
};

}  // namespace tintwell::platform::fake
