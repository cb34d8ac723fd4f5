// A timer of the program's window: ticks at an interval on the user-interface thread while enabled.
#pragma once

#include <cstdint>
#include <functional>

namespace tintwell::platform {

class Timer {
public:
    using TickHandler = std::function<void()>;

    virtual ~Timer() = default;

    // Enabled: the timer ticks every interval, the first tick one interval
    // after it was enabled; disabled: no tick is delivered (a tick already
    // pending is dropped). Setting the state it already has changes nothing.
    // Failures are swallowed: the timer then simply does not tick.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;

    // Interval in milliseconds between ticks; 0 delivers no ticks at all.
    // A change applies from the next tick on.
    virtual void setInterval(std::uint32_t milliseconds) = 0;
    virtual std::uint32_t interval() const = 0;

    // The handler of each tick, run between other events (also inside a
    // handler that lets pending events run). Empty: ticks do nothing.
    virtual void setOnTick(TickHandler handler) = 0;
};

}  // namespace tintwell::platform
