// Win32 Clock: the performance counter in seconds.
//
// Implements platform/clock.h with QueryPerformanceCounter, which counts from
// the start of the machine and is not moved by changes of the wall clock.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace tintwell::platform::win32 {

class Clock final : public platform::Clock {
public:
    Clock();
    double now() override;

private:
    std::int64_t frequency_ = 1;  // counts per second
};

}  // namespace tintwell::platform::win32
