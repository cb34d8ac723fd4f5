// Scripted pending events for tests (implements platform/event_pump.h on a FakeClock).
//
// A test posts events now or at a time on the fake clock; processPending runs
// those that are due, and waitForEvent moves the clock on to the next event or
// the end of the wait instead of sleeping. Passes and waits are counted.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/event_pump.h"
#include "platform/fake/clock.h"

namespace tintwell::platform::fake {

class FakeEventPump : public EventPump {
public:
    using Event = std::function<void()>;

    explicit FakeEventPump(FakeClock& clock) : clock_(clock) {}

    // An event pending from now on.
    void post(Event event) { postAt(clock_.now(), std::move(event)); }
    // An event that becomes pending when the clock reaches time.
    void postAt(double time, Event event);

    // Handles every due event, earliest first (posting order among equal
    // times), including due events posted by the handlers themselves. A
    // handler may call processPending again (nested).
    void processPending() override;
    // Moves the clock to the next event's time or to the end of the wait,
    // whichever is first (at least a little forward); at once when an event
    // is already due.
    void waitForEvent(double seconds) override;

    int passes() const { return passes_; }
    int waits() const { return waits_; }
    std::size_t pending() const { return events_.size(); }

private:
    struct Scheduled {
        double time;
        Event event;
    };

    FakeClock& clock_;
    std::vector<Scheduled> events_;  // by time, then posting order
    int passes_ = 0;
    int waits_ = 0;
};

}  // namespace tintwell::platform::fake
