// Win32 PopupMenu: a TrackPopupMenu menu at the mouse pointer, owned by the main window.
//
// Implements platform/popup_menu.h. The menu is built for each showing and
// destroyed after it. The owner is brought to the foreground first and gets
// a posted WM_NULL after, as a popup menu needs to close when the user clicks
// elsewhere. An '&' in a caption marks the item's access key. A menu opened
// from the keyboard opens where the owner says (under the element the key
// chose), since the pointer may be anywhere.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <utility>

#include "platform/popup_menu.h"

namespace tintwell::platform::win32 {

class PopupMenu final : public platform::PopupMenu {
public:
    // owner: the window of this thread that owns the menu; without one no
    // menu can be shown.
    explicit PopupMenu(HWND owner) : owner_(owner) {}

    std::optional<std::size_t> showAtPointer(std::span<const PopupMenuItem> items) override;

    // Asked at each showing: a place in screen coordinates to open the menu
    // at instead of the pointer; no value (or no function): the pointer.
    void setPlace(std::function<std::optional<POINT>()> place) { place_ = std::move(place); }

private:
    HWND owner_;
    std::function<std::optional<POINT>()> place_;
};

}  // namespace tintwell::platform::win32
