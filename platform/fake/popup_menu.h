// Scripted popup menu for tests: answers from a queue and records the items of each showing.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "platform/popup_menu.h"

namespace tintwell::platform::fake {

class FakePopupMenu : public PopupMenu {
public:
    std::optional<std::size_t> showAtPointer(std::span<const PopupMenuItem> items) override {
        shown.emplace_back(items.begin(), items.end());
        if (answers.empty()) return std::nullopt;
        const std::optional<std::size_t> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // The user's choices, one per showing: an item's index, or no value for
    // a dismissed menu. With none left the user dismisses it.
    std::deque<std::optional<std::size_t>> answers;
    // The items of every showing, in order.
    std::vector<std::vector<PopupMenuItem>> shown;
};

}  // namespace tintwell::platform::fake
