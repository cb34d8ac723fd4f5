// Ending the program at once.
#pragma once

namespace tintwell::platform {

class AppExit {
public:
    virtual ~AppExit() = default;

    // Ends the program at once: no question, no closing steps, no further
    // event handling. In the real program it does not return; callers do
    // nothing after it, so that a stand-in that does return changes nothing.
    virtual void exitNow() = 0;
};

}  // namespace tintwell::platform
