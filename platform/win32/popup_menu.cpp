// Win32 PopupMenu: CreatePopupMenu, AppendMenuW and TrackPopupMenu (see popup_menu.h).
#include "platform/win32/popup_menu.h"

#include <string>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/text.h"

namespace tintwell::platform::win32 {
namespace {

// Menu item ids are the item's index + 1: TrackPopupMenu answers 0 for no choice.
constexpr UINT_PTR kFirstId = 1;

// A popup menu holding the items; empty when it could not be built.
UniqueMenu buildMenu(std::span<const PopupMenuItem> items) {
    UniqueMenu menu(CreatePopupMenu());
    if (!menu) {
        return {};
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A caption is shown up to a zero character, if it holds one.
        const std::wstring caption = toWide(items[i].caption);
        const UINT flags = MF_STRING | (items[i].checked ? MF_CHECKED : MF_UNCHECKED);
        if (!AppendMenuW(menu.get(), flags, kFirstId + i, caption.c_str())) {
            return {};
        }
    }
    return menu;
}

}  // namespace

std::optional<std::size_t> PopupMenu::showAtPointer(std::span<const PopupMenuItem> items) {
    POINT pointer{};
    if (items.empty() || owner_ == nullptr || !GetCursorPos(&pointer)) {
        return std::nullopt;
    }
    if (const std::optional<POINT> place = place_ ? place_() : std::nullopt) pointer = *place;
    const UniqueMenu menu = buildMenu(items);
    if (!menu) {
        return std::nullopt;
    }
    SetForegroundWindow(owner_);
    const BOOL chosen = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY, pointer.x,
                                       pointer.y, 0, owner_, nullptr);
    PostMessageW(owner_, WM_NULL, 0, 0);
    const auto id = static_cast<UINT_PTR>(chosen);
    if (id < kFirstId || id - kFirstId >= items.size()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(id - kFirstId);
}

}  // namespace tintwell::platform::win32
