// Telling the user something they need to know and can act on (hooking that cannot work, a
// refused start-up marker): a title and a few sentences, shown without asking anything back.
#pragma once

#include <string>

namespace tintwell::platform {

class Notices {
public:
    virtual ~Notices() = default;

    // Shows the notice. Returns at once: the user reads it later, outside the
    // caller's step, so a caller in the middle of a timer tick or a hook's
    // report is never held up or re-entered by it; nor does it open inside a
    // handler that lets pending events run (the Enter pipeline's fade or
    // pause), which it would hold up until the user closes it. Notices show
    // in the order told.
    virtual void tell(const std::u16string& title, const std::u16string& text) = 0;
};

}  // namespace tintwell::platform
