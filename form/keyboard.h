// Form1 from the keyboard: the focus order, and what each key does on each kind of element.
//
// The keyboard reaches every element a mouse user can click, and adds no
// reaction of its own: a key runs an element's click or moves a scroll bar
// as its arrows, trough and ends do. Keys that the window does not use here
// (Alt+F4, Alt+Space, ...) keep their meaning for the platform.
#pragma once

#include <optional>
#include <span>

#include "form/elements.h"

namespace tintwell::form {

enum class Key {
    kTab,
    kSpace,
    kEnter,
    kLeft,
    kRight,
    kUp,
    kDown,
    kPageUp,
    kPageDown,
    kHome,
    kEnd,
    kContextMenu,  // the context-menu key or Shift+F10
    kOther,
};

struct KeyPress {
    Key key = Key::kOther;
    bool shift = false;
    bool control = false;
};

// A move of a scroll bar, as its parts make it: an arrow (a line), the
// trough (a page) or an end. Up means toward the left or top end.
enum class ScrollStep { kLineUp, kLineDown, kPageUp, kPageDown, kTop, kBottom };

// The position (0..span, counted from the left or top end) a scroll bar
// comes to from position by step, kept within 0..span.
int steppedPosition(const ScrollRange& range, int position, ScrollStep step);

// What a key does. Each part is optional; none set: the key is not the
// window's, and the platform's own handling goes on.
struct KeyCommand {
    std::optional<ControlId> focus;   // the element the focus moves to
    std::optional<ControlId> click;   // the element whose click reaction runs
    std::optional<ControlId> scroll;  // the scroll bar that moves by step
    ScrollStep step = ScrollStep::kLineUp;

    bool handled() const { return focus || click || scroll; }
};

// The elements the focus reaches, in order (the table's tab indexes).
std::span<const ControlId> focusOrder();

// The element after (or before) from in the focus order, wrapping at the
// ends; from none (the window itself has the focus) or from an element
// outside the order: the first (or the last).
ControlId nextInFocusOrder(std::optional<ControlId> from, bool backwards);

// What key does while focused has the focus (none: the window itself):
//   Tab, Shift+Tab            the focus moves on or back, wrapping;
//   Space, Enter              a clickable element's click;
//   arrows, Page Up/Down,     a scroll bar moves as its arrows (left and up
//   Home, End                 toward its left or top end), trough and ends;
//   the context-menu key      the click of the element that opens the options
//                             menu, wherever the focus is.
// With Ctrl held, or any other key or element: nothing.
KeyCommand commandFor(std::optional<ControlId> focused, KeyPress key);

// Alt with a letter (either case): the focus moves to the element with that
// access key and its click runs; nothing when no element has it.
KeyCommand commandForAccessKey(char16_t letter);

// Where an element's access key stands in its caption: the index of its
// first occurrence, either case; none when the element has no access key or
// the caption lacks it.
std::optional<std::size_t> accessKeyIndex(const Element& element, std::u16string_view caption);

}  // namespace tintwell::form
