// The main window's elements as program state: what the window shows and the handlers read.
//
// Every element keeps its state the way the window does: a swatch's colour is
// its background, a switch's state is a label's caption, the colour count is
// a scroll bar's value. Setting a value from code runs the element's change
// reaction exactly as a user change does, only when the value really changes,
// and at once, nested inside the step that set it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace tintwell::app {

// A colour as 0x00BBGGRR (red in the low byte), as the swatches hold it.
using ColorRef = std::uint32_t;

// A scroll bar: an integer value kept within [minimum, maximum].
class ScrollBar {
public:
    ScrollBar(int minimum, int maximum, int value)
        : minimum_(minimum), maximum_(maximum), value_(value) {}

    int value() const { return value_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // Sets the value, clamped into the range; runs the change reaction when
    // the value changed.
    void setValue(int value) {
        if (value < minimum_) value = minimum_;
        if (value > maximum_) value = maximum_;
        if (value == value_) return;
        value_ = value;
        if (onChange_) onChange_();
    }

    void setOnChange(std::function<void()> reaction) { onChange_ = std::move(reaction); }

private:
    int minimum_;
    int maximum_;
    int value_;
    std::function<void()> onChange_;
};

// A text label; its caption is state (switches, the colour count).
struct Label {
    std::u16string caption;
};

// A colour swatch (co1..co8) or the preview (Picture1): background colour and
// the single-line border that marks the selected swatch.
struct Swatch {
    ColorRef colour = 0;
    bool selected = false;
};

// A checkable item of the options popup menu.
struct MenuItem {
    std::u16string caption;
    bool checked = true;
};

// Form2's only content: the options menu.
struct OptionsMenu {
    MenuItem chat{u"chat auto on", true};
    MenuItem im{u"i.m auto on", true};
};

// Form1's elements with their starting state. Not copyable: reactions set on
// its scroll bars refer to the form itself.
struct Form1 {
    Form1() = default;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // co[0] is co1, .. co[7] is co8.
    std::array<Swatch, 8> co{Swatch{0, true}, Swatch{}, Swatch{}, Swatch{},
                             Swatch{},        Swatch{}, Swatch{}, Swatch{}};
    ScrollBar HScroll1{0, 255, 0};  // red
    ScrollBar HScroll2{0, 255, 0};  // green
    ScrollBar HScroll3{0, 255, 0};  // blue
    ScrollBar VScroll1{2, 8, 2};    // colour count
    ColorRef Picture1 = 0;          // preview colour

    Label Label1{u"on"};  // hooking switch: names what a click does
    Label Label2{u"mini."};
    Label Label3{u"2"};  // colour count as text
    Label Label4{u"exit"};
    Label Label5{u"chat auto: on"};  // chat-room switch (never shown)
    Label Label6{u"i.m auto: on"};   // Instant Message switch (never shown)
    Label Label7{u"options"};
    Label Label8{u"save"};
    Label Label9{u"open"};
    Label Label10{u"reset col."};

    OptionsMenu options;  // Form2's menu
};

}  // namespace tintwell::app
