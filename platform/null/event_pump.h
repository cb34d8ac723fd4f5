// No events, ever (implements platform/event_pump.h).
#pragma once

#include "platform/event_pump.h"

namespace tintwell::platform::null {

// Nothing is ever pending: a pass handles nothing and a wait returns at once.
class NullEventPump : public EventPump {
public:
    void processPending() override {}
    void waitForEvent(double) override {}
};

}  // namespace tintwell::platform::null
