// Form1's element table and the state each element shows.
#include "form/elements.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace tintwell::form {
namespace {

using Id = ControlId;
using R = Reaction;

constexpr Element scrollBar(Id id, std::string_view name, ElementKind kind, TwipRect box,
                            const ScrollRange& range, std::u16string_view accessibleName,
                            ScrollBar Form1::*bar, Reaction scrolled, int tabIndex) {
    return {.id = id,
            .name = name,
            .kind = kind,
            .box = box,
            .scroll = &range,
            .accessibleName = accessibleName,
            .binding = {.bar = bar},
            .scrolled = scrolled,
            .tabIndex = tabIndex};
}

constexpr Element preview(Id id, std::string_view name, TwipRect box,
                          std::u16string_view accessibleName, int tabIndex) {
    return {.id = id,
            .name = name,
            .kind = ElementKind::PictureBox,
            .box = box,
            .accessibleName = accessibleName,
            .binding = {.preview = true},
            .click = R::kPickColour,
            .tabIndex = tabIndex};
}

constexpr Element swatch(Id id, std::string_view name, TwipRect box,
                         std::u16string_view accessibleName, int number) {
    // The swatches follow the preview in the focus order, co1 first.
    return {.id = id,
            .name = name,
            .kind = ElementKind::PictureBox,
            .box = box,
            .accessibleName = accessibleName,
            .binding = {.swatch = number},
            .click = R::kSelectSwatch,
            .tabIndex = 3 + number};
}

// A label the user clicks: the focus reaches it at tabIndex, and Alt with
// accessKey (0: none) clicks it.
constexpr Element label(Id id, std::string_view name, TwipRect box, Label Form1::*caption,
                        std::u16string_view accessibleName, Reaction click, int tabIndex,
                        char16_t accessKey, Font font = Font::Default) {
    return {.id = id,
            .name = name,
            .kind = ElementKind::Label,
            .box = box,
            .font = font,
            .accessibleName = accessibleName,
            .binding = {.label = caption},
            .click = click,
            .tabIndex = tabIndex,
            .accessKey = accessKey};
}

constexpr Element hiddenLabel(Id id, std::string_view name, TwipRect box, Label Form1::*caption,
                              std::u16string_view accessibleName) {
    Element e = label(id, name, box, caption, accessibleName, R::kNone, -1, 0);
    e.visible = false;
    return e;
}

constexpr Element line(Id id, std::string_view name, TwipPoint from, TwipPoint to) {
    return {.id = id,
            .name = name,
            .kind = ElementKind::Line,
            .box = TwipRect{std::min(from.x, to.x), std::min(from.y, to.y),
                            from.x < to.x ? to.x - from.x : from.x - to.x,
                            from.y < to.y ? to.y - from.y : from.y - to.y},
            .press = R::kMoveWindow};
}

constexpr auto H = ElementKind::HorizontalScrollBar;
constexpr auto V = ElementKind::VerticalScrollBar;
constexpr auto T = Font::Tahoma9;

constexpr std::array kElements{
    // Palette sliders and the colour count. The last number of a row is its
    // place in the focus order, which runs in reading order: the sliders, the
    // preview, the swatches, the command column, the bottom row.
    scrollBar(Id::HScroll1, "HScroll1", H, {120, 360, 1335, 135}, kColourSliderRange, u"Red",
              &Form1::HScroll1, R::kColourSlider, 0),
    scrollBar(Id::HScroll2, "HScroll2", H, {120, 480, 1335, 135}, kColourSliderRange, u"Green",
              &Form1::HScroll2, R::kColourSlider, 1),
    scrollBar(Id::HScroll3, "HScroll3", H, {120, 600, 1335, 135}, kColourSliderRange, u"Blue",
              &Form1::HScroll3, R::kColourSlider, 2),
    scrollBar(Id::VScroll1, "VScroll1", V, {2400, 1140, 135, 255}, kCountSliderRange,
              u"Colour count", &Form1::VScroll1, R::kCountSlider, 16),

    // The preview and the swatches (4 to 11 in the focus order).
    preview(Id::Picture1, "Picture1", {1560, 360, 375, 375}, u"Preview: pick a colour", 3),
    swatch(Id::co1, "co1", {120, 840, 375, 255}, u"Swatch 1", 1),
    swatch(Id::co2, "co2", {600, 840, 375, 255}, u"Swatch 2", 2),
    swatch(Id::co3, "co3", {1080, 840, 375, 255}, u"Swatch 3", 3),
    swatch(Id::co4, "co4", {1560, 840, 375, 255}, u"Swatch 4", 4),
    swatch(Id::co5, "co5", {120, 1200, 375, 255}, u"Swatch 5", 5),
    swatch(Id::co6, "co6", {600, 1200, 375, 255}, u"Swatch 6", 6),
    swatch(Id::co7, "co7", {1080, 1200, 375, 255}, u"Swatch 7", 7),
    swatch(Id::co8, "co8", {1560, 1200, 375, 255}, u"Swatch 8", 8),

    // The command column on the right. Label1's accessible name is followed
    // by the state of hooking ("Hooking: on"). Its access key is in both its
    // captions ("on", "off"); the count's caption is a digit that changes,
    // so it has none.
    label(Id::Label1, "Label1", {2160, 360, 495, 255}, &Form1::Label1, u"Hooking",
          R::kSwitchHooking, 12, u'o'),
    label(Id::Label2, "Label2", {2160, 600, 495, 255}, &Form1::Label2, u"Hide to the tray",
          R::kHideToTray, 13, u'm'),
    label(Id::Label4, "Label4", {2160, 840, 495, 255}, &Form1::Label4, u"Exit", R::kExit, 14, u'x'),
    label(Id::Label3, "Label3", {2160, 1200, 255, 255}, &Form1::Label3,
          u"Colour count: release the hooks and exit", R::kReleaseHooksAndExit, 15, 0),

    // The bottom row; Label10 reaches 145 past the client area's right edge.
    // "open" takes p, as "on" took o.
    label(Id::Label7, "Label7", {120, 1470, 615, 255}, &Form1::Label7, u"Options", R::kShowOptions,
          17, u't', T),
    label(Id::Label8, "Label8", {840, 1470, 375, 255}, &Form1::Label8, u"Save palette",
          R::kSavePalette, 18, u's', T),
    label(Id::Label9, "Label9", {1320, 1470, 495, 255}, &Form1::Label9, u"Open palette",
          R::kOpenPalette, 19, u'p', T),
    label(Id::Label10, "Label10", {1870, 1470, 975, 255}, &Form1::Label10, u"Reset colours",
          R::kResetColours, 20, u'r', T),

    // The switch states, below the client area.
    hiddenLabel(Id::Label5, "Label5", {0, 2520, 1095, 255}, &Form1::Label5, u"Chat-room fading"),
    hiddenLabel(Id::Label6, "Label6", {1560, 2400, 1095, 255}, &Form1::Label6,
                u"Instant Message fading"),

    // The frame of the command column's four cells.
    line(Id::Line1, "Line1", {2040, 360}, {2040, 1440}),
    line(Id::Line8, "Line8", {2640, 360}, {2640, 1440}),
    line(Id::Line6, "Line6", {2040, 360}, {2640, 360}),
    line(Id::Line2, "Line2", {2040, 600}, {2640, 600}),
    line(Id::Line3, "Line3", {2040, 840}, {2640, 840}),
    line(Id::Line7, "Line7", {2040, 1080}, {2640, 1080}),
    line(Id::Line4, "Line4", {2040, 1440}, {2640, 1440}),
};

}  // namespace

std::span<const Element> form1Elements() { return kElements; }

const Element* findElement(ControlId id) {
    for (const Element& e : kElements) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

ElementState stateOf(const Form1& form, ControlId id) {
    const Element* e = findElement(id);
    if (e == nullptr) return ElementState{};
    const Binding& b = e->binding;
    ElementState state;
    if (b.label != nullptr) state.caption = (form.*b.label).caption;
    if (b.bar != nullptr) state.value = (form.*b.bar).value();
    if (b.swatch >= 1 && b.swatch <= kSwatchCount) {
        const Swatch& s = form.co[static_cast<std::size_t>(b.swatch - 1)];
        state.colour = s.colour;
        state.border = s.selected;
    }
    if (b.preview) {
        state.colour = form.Picture1;
        state.border = true;  // the preview always has its single-line border
    }
    return state;
}

int skinDpiFor(int dpi) {
    for (const int drawn : kSkinDpis) {
        if (drawn >= dpi) return drawn;
    }
    return kSkinDpis[std::size(kSkinDpis) - 1];
}

PixelSize clientSizePixels(int dpi) {
    return PixelSize{twipsToPixels(kClientWidthTwips, dpi), twipsToPixels(kClientHeightTwips, dpi)};
}

int scrollSpan(const ScrollRange& range) {
    return range.leftOrTop <= range.rightOrBottom ? range.rightOrBottom - range.leftOrTop
                                                  : range.leftOrTop - range.rightOrBottom;
}

int scrollPositionOf(const ScrollRange& range, int value) {
    const std::int64_t offset = range.leftOrTop <= range.rightOrBottom
                                    ? std::int64_t{value} - range.leftOrTop
                                    : std::int64_t{range.leftOrTop} - value;
    return static_cast<int>(std::clamp<std::int64_t>(offset, 0, scrollSpan(range)));
}

int scrollValueAt(const ScrollRange& range, int position) {
    const int clamped = std::clamp(position, 0, scrollSpan(range));
    return range.leftOrTop <= range.rightOrBottom ? range.leftOrTop + clamped
                                                  : range.leftOrTop - clamped;
}

}  // namespace tintwell::form
