// Scripted pending events for tests (see event_pump.h).
#include "platform/fake/event_pump.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tintwell::platform::fake {

void FakeEventPump::postAt(double time, Event event) {
    const auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                     [](double t, const Scheduled& s) { return t < s.time; });
    events_.insert(at, Scheduled{time, std::move(event)});
}

void FakeEventPump::processPending() {
    ++passes_;
    while (!events_.empty() && events_.front().time <= clock_.now()) {
        Event event = std::move(events_.front().event);
        events_.erase(events_.begin());
        event();
    }
}

void FakeEventPump::waitForEvent(double seconds) {
    ++waits_;
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    const double now = clock_.now();
    if (!events_.empty() && events_.front().time <= now) return;
    double until = now + seconds;
    if (!events_.empty()) until = std::min(until, events_.front().time);
    clock_.set(std::max(until, std::nextafter(now, std::numeric_limits<double>::infinity())));
}

}  // namespace tintwell::platform::fake
