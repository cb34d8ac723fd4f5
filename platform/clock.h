// A monotonic clock in seconds, for short waits measured inside the program.
#pragma once

namespace tintwell::platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Seconds, with a fractional part, since some fixed moment (for example
    // the start of the machine). Never goes back, and does not jump at
    // midnight or when the wall clock is set; only differences between two
    // readings have a meaning.
    virtual double now() = 0;
};

}  // namespace tintwell::platform
