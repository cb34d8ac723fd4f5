// What assistive tools (screen readers) are told of each element of Form1: role, name, value,
// state.
#include "form/accessibility.h"

#include <string>

#include "form/captions.h"

namespace tintwell::form {
namespace {

std::u16string decimal(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string colourText(ColorRef colour) {
    return u"red " + decimal(static_cast<int>(colour & 0xFF)) + u", green " +
           decimal(static_cast<int>((colour >> 8) & 0xFF)) + u", blue " +
           decimal(static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace

AccessibleRole accessibleRole(const Element& element) {
    if (!element.visible) return AccessibleRole::kNone;
    switch (element.kind) {
        case ElementKind::HorizontalScrollBar:
        case ElementKind::VerticalScrollBar:
            return AccessibleRole::kSlider;
        case ElementKind::PictureBox:
            return element.binding.swatch != 0 ? AccessibleRole::kCheckButton
                                               : AccessibleRole::kPushButton;
        case ElementKind::Label:
            return element.click != Reaction::kNone ? AccessibleRole::kPushButton
                                                    : AccessibleRole::kNone;
        case ElementKind::Line:
            return AccessibleRole::kNone;
    }
    return AccessibleRole::kNone;
}

std::u16string accessibleName(const Form1& form, const Element& element) {
    std::u16string name(element.accessibleName);
    if (element.click == Reaction::kSwitchHooking) {
        // Label1 names what a click does: it reads "off" while hooking is on.
        const bool on = stateOf(form, element.id).caption == captions::kHookingIsOn;
        name += on ? u": on" : u": off";
    }
    return name;
}

std::u16string accessibleValue(const Form1& form, const Element& element) {
    const ElementState state = stateOf(form, element.id);
    if (element.binding.bar != nullptr) return decimal(state.value);
    if (element.binding.swatch != 0 || element.binding.preview) return colourText(state.colour);
    return {};
}

bool accessibleChecked(const Form1& form, const Element& element) {
    return element.binding.swatch != 0 && stateOf(form, element.id).border;
}

std::u16string accessibleShortcut(const Element& element) {
    if (element.accessKey == 0) return {};
    const char16_t upper = element.accessKey >= u'a' && element.accessKey <= u'z'
                               ? static_cast<char16_t>(element.accessKey - u'a' + u'A')
                               : element.accessKey;
    return std::u16string(u"Alt+") + upper;
}

}  // namespace tintwell::form
