// Tests of the fake event pump: events run when due, waits move the fake clock instead of sleeping.
#include "platform/fake/event_pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintwell::platform::fake {
namespace {

TEST(FakeEventPump, RunsDueEventsInTimeOrderAndWaitsForTheNext) {
    FakeClock clock;
    FakeEventPump events(clock);
    std::vector<std::string> order;
    events.postAt(0.5, [&] { order.push_back("late"); });
    events.postAt(0.1, [&] { order.push_back("b"); });
    events.post([&] {
        order.push_back("a");
        events.post([&] { order.push_back("posted by a"); });
    });

    events.processPending();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "posted by a"}));

    events.waitForEvent(1.0);  // stops at the next event
    EXPECT_EQ(clock.now(), 0.1);
    events.waitForEvent(1.0);  // an event is due: returns at once
    EXPECT_EQ(clock.now(), 0.1);
    events.processPending();
    events.waitForEvent(0.2);  // the wait ends first
    EXPECT_DOUBLE_EQ(clock.now(), 0.3);
    EXPECT_EQ(events.pending(), 1u);
    events.waitForEvent(0);
    EXPECT_DOUBLE_EQ(clock.now(), 0.3);
}

}  // namespace
}  // namespace tintwell::platform::fake
