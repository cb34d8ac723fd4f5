// Handling of the program's own pending window events from inside a running handler.
//
// Everything runs on one user-interface thread. A handler that must wait, or
// works for a long time, lets that thread handle its events through this
// service; the handlers of those events run to completion inside the call,
// and may themselves call it again (nested).
#pragma once

namespace tintwell::platform {

class EventPump {
public:
    virtual ~EventPump() = default;

    // One pass over the events pending for the program's thread: handles
    // each (clicks, timer ticks, hook reports, ...) and returns when none is
    // left. Returns at once when nothing is pending.
    virtual void processPending() = 0;

    // Blocks until an event is pending or the given number of seconds has
    // passed, whichever comes first; handles nothing. A non-positive or
    // non-finite wait returns at once. May return a little early; callers
    // look at the clock again.
    virtual void waitForEvent(double seconds) = 0;
};

}  // namespace tintwell::platform
