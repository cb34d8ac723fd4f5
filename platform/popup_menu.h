// The popup menu: a short list of checkable items shown at the mouse pointer.
//
// The options label (Label7) shows the chat-room and Instant Message switches
// in it; the program runs the reaction of the item the user chooses.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace tintwell::platform {

// One item: its caption and whether it shows a check mark.
struct PopupMenuItem {
    std::u16string caption;
    bool checked = false;
    friend bool operator==(const PopupMenuItem&, const PopupMenuItem&) = default;
};

class PopupMenu {
public:
    virtual ~PopupMenu() = default;

    // Shows items, in order, as a popup menu at the mouse pointer (the
    // platform's default alignment, no default item) and waits until the
    // user chooses an item or dismisses the menu. Gives the index into items
    // of the chosen item, or no value when the menu was dismissed or could
    // not be shown.
    virtual std::optional<std::size_t> showAtPointer(std::span<const PopupMenuItem> items) = 0;
};

}  // namespace tintwell::platform
