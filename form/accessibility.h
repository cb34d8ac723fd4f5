// What assistive tools (screen readers) are told of each element of Form1: role, name, value,
// state.
//
// The names come from the element table; a switch adds its state to its
// name ("Hooking: on"), a slider tells its value, a swatch whether it is the
// selected one and its colour. The window hands these to the platform's
// accessibility interface and says when they change.
#pragma once

#include <string>

#include "form/elements.h"
#include "form/form1.h"

namespace tintwell::form {

enum class AccessibleRole {
    kNone,         // lines and elements that are program state only
    kPushButton,   // a label that runs a command, the preview
    kCheckButton,  // a swatch: checked while it is the selected one
    kSlider,       // the colour sliders and the colour count
};

AccessibleRole accessibleRole(const Element& element);

// The element's name as it is now: the table's accessible name, and for
// the hooking switch its state ("Hooking: on", "Hooking: off").
std::u16string accessibleName(const Form1& form, const Element& element);

// The element's value as it is now: a slider's number ("128", the count
// "5"); a swatch's or the preview's colour ("red 64, green 128, blue 255");
// empty for the others.
std::u16string accessibleValue(const Form1& form, const Element& element);

// Whether the element is checked: a swatch while it is selected.
bool accessibleChecked(const Form1& form, const Element& element);

// The keyboard shortcut as a screen reader says it ("Alt+O"); empty for
// elements without an access key.
std::u16string accessibleShortcut(const Element& element);

}  // namespace tintwell::form
