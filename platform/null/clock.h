// A clock for programs that must never wait (implements platform/clock.h).
#pragma once

#include "platform/clock.h"

namespace tintwell::platform::null {

// Time runs away: every reading is a day after the one before, so a wait
// measured on this clock is over at its first look and nothing ever waits.
class NullClock : public Clock {
public:
    static constexpr double kStep = 24.0 * 60.0 * 60.0;

    double now() override { return now_ += kStep; }

private:
    double now_ = 0.0;
};

}  // namespace tintwell::platform::null
