// Form1 from the keyboard: the focus order, and what each key does on each kind of element.
#include "form/keyboard.h"

#include <algorithm>
#include <vector>

namespace tintwell::form {
namespace {

constexpr char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

bool isScrollBar(const Element& e) {
    return e.kind == ElementKind::HorizontalScrollBar || e.kind == ElementKind::VerticalScrollBar;
}

// The table's tab stops ordered by their tab index.
const std::vector<ControlId>& order() {
    static const std::vector<ControlId> theOrder = [] {
        std::vector<const Element*> stops;
        for (const Element& e : form1Elements()) {
            if (e.tabIndex >= 0) stops.push_back(&e);
        }
        std::sort(stops.begin(), stops.end(),
                  [](const Element* a, const Element* b) { return a->tabIndex < b->tabIndex; });
        std::vector<ControlId> ids;
        for (const Element* e : stops) ids.push_back(e->id);
        return ids;
    }();
    return theOrder;
}

std::optional<ScrollStep> scrollStepFor(Key key) {
    switch (key) {
        case Key::kLeft:
        case Key::kUp:
            return ScrollStep::kLineUp;
        case Key::kRight:
        case Key::kDown:
            return ScrollStep::kLineDown;
        case Key::kPageUp:
            return ScrollStep::kPageUp;
        case Key::kPageDown:
            return ScrollStep::kPageDown;
        case Key::kHome:
            return ScrollStep::kTop;
        case Key::kEnd:
            return ScrollStep::kBottom;
        default:
            return std::nullopt;
    }
}

// The element whose click opens the options menu.
std::optional<ControlId> optionsElement() {
    for (const Element& e : form1Elements()) {
        if (e.click == Reaction::kShowOptions) return e.id;
    }
    return std::nullopt;
}

}  // namespace

int steppedPosition(const ScrollRange& range, int position, ScrollStep step) {
    const int span = scrollSpan(range);
    switch (step) {
        case ScrollStep::kLineUp:
            position -= range.smallChange;
            break;
        case ScrollStep::kLineDown:
            position += range.smallChange;
            break;
        case ScrollStep::kPageUp:
            position -= range.largeChange;
            break;
        case ScrollStep::kPageDown:
            position += range.largeChange;
            break;
        case ScrollStep::kTop:
            position = 0;
            break;
        case ScrollStep::kBottom:
            position = span;
            break;
    }
    return std::clamp(position, 0, span);
}

std::span<const ControlId> focusOrder() { return order(); }

ControlId nextInFocusOrder(std::optional<ControlId> from, bool backwards) {
    const std::span<const ControlId> ids = focusOrder();
    const auto at = from ? std::find(ids.begin(), ids.end(), *from) : ids.end();
    if (at == ids.end()) return backwards ? ids.back() : ids.front();
    const auto index = static_cast<std::size_t>(at - ids.begin());
    return backwards ? ids[(index + ids.size() - 1) % ids.size()] : ids[(index + 1) % ids.size()];
}

KeyCommand commandFor(std::optional<ControlId> focused, KeyPress key) {
    KeyCommand command;
    if (key.control) return command;
    if (key.key == Key::kTab) {
        command.focus = nextInFocusOrder(focused, key.shift);
        return command;
    }
    if (key.key == Key::kContextMenu) {
        command.click = optionsElement();
        return command;
    }
    const Element* e = focused ? findElement(*focused) : nullptr;
    if (e == nullptr || e->tabIndex < 0) return command;
    if ((key.key == Key::kSpace || key.key == Key::kEnter) && e->click != Reaction::kNone) {
        command.click = e->id;
    } else if (const std::optional<ScrollStep> step = scrollStepFor(key.key);
               step && isScrollBar(*e)) {
        command.scroll = e->id;
        command.step = *step;
    }
    return command;
}

KeyCommand commandForAccessKey(char16_t letter) {
    KeyCommand command;
    if (letter == 0) return command;
    for (const Element& e : form1Elements()) {
        if (e.accessKey != 0 && e.accessKey == lower(letter)) {
            command.focus = e.id;
            command.click = e.id;
            break;
        }
    }
    return command;
}

std::optional<std::size_t> accessKeyIndex(const Element& element, std::u16string_view caption) {
    if (element.accessKey == 0) return std::nullopt;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (lower(caption[i]) == element.accessKey) return i;
    }
    return std::nullopt;
}

}  // namespace tintwell::form
