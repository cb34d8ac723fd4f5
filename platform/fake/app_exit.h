// Ending the program, for tests: counts the requests instead of ending (implements
// platform/app_exit.h).
#pragma once

#include <functional>

#include "platform/app_exit.h"

namespace tintwell::platform::fake {

class FakeAppExit : public AppExit {
public:
    void exitNow() override {
        ++calls_;
        if (onExit_) onExit_();
    }

    int calls() const { return calls_; }
    // Runs at the moment of the request, to look at the state then.
    void setOnExit(std::function<void()> onExit) { onExit_ = std::move(onExit); }

private:
    int calls_ = 0;
    std::function<void()> onExit_;
};

}  // namespace tintwell::platform::fake
