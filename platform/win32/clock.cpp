// Win32 Clock: the performance counter in seconds (see clock.h).
#include "platform/win32/clock.h"

#include <windows.h>

namespace tintwell::platform::win32 {

Clock::Clock() {
    LARGE_INTEGER frequency;
    // Never fails on Windows XP and later.
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
        frequency_ = frequency.QuadPart;
    }
}

double Clock::now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Whole seconds and the rest apart, so that a large count keeps its
    // fraction exact.
    const std::int64_t seconds = counter.QuadPart / frequency_;
    const std::int64_t rest = counter.QuadPart % frequency_;
    return static_cast<double>(seconds) +
           static_cast<double>(rest) / static_cast<double>(frequency_);
}

}  // namespace tintwell::platform::win32
