// Form1's elements as program state: what the window shows and the handlers read.
//
// Every element keeps its state the way the window does: a swatch's colour is
// its background, a switch's state is a label's caption, the colour count is
// a scroll bar's value. Setting a value from code runs the element's change
// reaction exactly as a user change does, only when the value really changes,
// and at once, nested inside the step that set it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "fade/colours.h"
#include "form/captions.h"

namespace tintwell::form {

using fade::ColorRef;

// A scroll bar's range as its two ends: the value at the left (or top) end
// and the value at the right (or bottom) end. The ends may run downward, as
// VScroll1's do (8 at the top, 2 at the bottom).
struct ScrollRange {
    int leftOrTop = 0;
    int rightOrBottom = 0;
    int smallChange = 1;  // arrow click
    int largeChange = 1;  // click in the trough
};

inline constexpr ScrollRange kColourSliderRange{0, 255, 1, 1};  // HScroll1..HScroll3
// VScroll1: up raises the count.
inline constexpr ScrollRange kCountSliderRange{fade::kMaxColours, fade::kMinColours, 1, 1};

// A scroll bar: an integer value kept within its range.
class ScrollBar {
public:
    ScrollBar(ScrollRange range, int value) : range_(range), value_(value) {}

    int value() const { return value_; }
    const ScrollRange& range() const { return range_; }

    // Sets the value, clamped into the range; runs the change reaction when
    // the value changed.
    void setValue(int value) {
        value = std::clamp(value, std::min(range_.leftOrTop, range_.rightOrBottom),
                           std::max(range_.leftOrTop, range_.rightOrBottom));
        if (value == value_) return;
        value_ = value;
        if (onChange_) onChange_();
    }

    void setOnChange(std::function<void()> reaction) { onChange_ = std::move(reaction); }

private:
    ScrollRange range_;
    int value_;
    std::function<void()> onChange_;
};

// A text label; its caption is state (switches, the colour count).
struct Label {
    std::u16string caption;
};

// A colour swatch (co1..co8): background colour and the single-line border
// that marks the selected swatch.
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
    MenuItem chat{std::u16string(captions::kChatMenuItem), true};
    MenuItem im{std::u16string(captions::kImMenuItem), true};
};

inline constexpr int kSwatchCount = fade::kMaxColours;

// Form1's elements with their starting state. Not copyable: reactions set on
// its scroll bars refer to the form itself.
struct Form1 {
    Form1() = default;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // co[0] is co1, .. co[7] is co8; co1 starts selected.
    std::array<Swatch, kSwatchCount> co{Swatch{0, true}, Swatch{}, Swatch{}, Swatch{},
                                        Swatch{},        Swatch{}, Swatch{}, Swatch{}};
    ScrollBar HScroll1{kColourSliderRange, 0};                         // red
    ScrollBar HScroll2{kColourSliderRange, 0};                         // green
    ScrollBar HScroll3{kColourSliderRange, 0};                         // blue
    ScrollBar VScroll1{kCountSliderRange, fade::kDefaultColourCount};  // colour count
    ColorRef Picture1 = 0;                                             // preview colour

    Label Label1{std::u16string(captions::kHookingIsOff)};  // hooking switch
    Label Label2{std::u16string(captions::kMini)};
    Label Label3{std::u16string(captions::kCountAtStart)};  // colour count as text
    Label Label4{std::u16string(captions::kExit)};
    Label Label5{std::u16string(captions::kChatAutoOn)};  // chat-room switch (never shown)
    Label Label6{std::u16string(captions::kImAutoOn)};    // Instant Message switch (never shown)
    Label Label7{std::u16string(captions::kOptions)};
    Label Label8{std::u16string(captions::kSave)};
    Label Label9{std::u16string(captions::kOpen)};
    Label Label10{std::u16string(captions::kResetColours)};

    OptionsMenu options;  // Form2's menu
};

}  // namespace tintwell::form
