// Error descriptions for tests: a made-up text that names the code, and a record of every code
// asked for (implements platform/error_text.h).
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "platform/error_text.h"

namespace tintwell::platform::fake {

class FakeErrorText : public ErrorText {
public:
    // "<category> error <value>, in the system's words", the empty text for
    // no error.
    std::u16string describe(std::error_code error) const override {
        asked.push_back(error);
        if (!error) return {};
        return textFor(error);
    }

    static std::u16string textFor(std::error_code error) {
        const std::string text = std::string(error.category().name()) + " error " +
                                 std::to_string(error.value()) + ", in the system's words";
        return std::u16string(text.begin(), text.end());
    }

    // Every error described, in order.
    mutable std::vector<std::error_code> asked;
};

}  // namespace tintwell::platform::fake
