// Scripted colour chooser for tests: answers from a queue and records each showing.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/colour_chooser.h"

namespace tintwell::platform::fake {

class FakeColourChooser : public ColourChooser {
public:
    ColorRef chooseColour(ColorRef initial) override {
        shownWith.push_back(initial);
        if (answers.empty()) return initial;
        const std::optional<ColorRef> answer = answers.front();
        answers.pop_front();
        return answer.value_or(initial);
    }

    // The user's answers, one per showing: a colour, or no value for a
    // cancel. With none left the user cancels.
    std::deque<std::optional<ColorRef>> answers;
    // The initial colour of every showing, in order.
    std::vector<ColorRef> shownWith;
};

}  // namespace tintwell::platform::fake
