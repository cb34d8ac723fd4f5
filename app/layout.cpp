// The main window's element table and the twips-to-pixels conversions.
#include "app/layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace tintwell::app::layout {
namespace {

constexpr ScrollRange kColourSlider{0, 255, 0, 1, 1};
constexpr ScrollRange kCountSlider{8, 2, 2, 1, 1};

constexpr Element scrollBar(std::string_view name, ElementKind kind, ControlId id, TwipRect box,
                            ScrollRange range) {
    Element e;
    e.name = name;
    e.kind = kind;
    e.id = id;
    e.box = box;
    e.scroll = range;
    return e;
}

constexpr Element pictureBox(std::string_view name, ControlId id, TwipRect box, bool border) {
    Element e;
    e.name = name;
    e.kind = ElementKind::PictureBox;
    e.id = id;
    e.box = box;
    e.border = border;
    return e;
}

constexpr Element label(std::string_view name, ControlId id, TwipRect box,
                        std::u16string_view caption, Font font = Font::Default,
                        bool visible = true) {
    Element e;
    e.name = name;
    e.kind = ElementKind::Label;
    e.id = id;
    e.box = box;
    e.caption = caption;
    e.font = font;
    e.visible = visible;
    return e;
}

constexpr Element line(std::string_view name, ControlId id, TwipPoint from, TwipPoint to) {
    Element e;
    e.name = name;
    e.kind = ElementKind::Line;
    e.id = id;
    e.from = from;
    e.to = to;
    e.box = TwipRect{std::min(from.x, to.x), std::min(from.y, to.y),
                     from.x < to.x ? to.x - from.x : from.x - to.x,
                     from.y < to.y ? to.y - from.y : from.y - to.y};
    return e;
}

constexpr Element textField(std::string_view name, ControlId id, TwipRect box) {
    Element e;
    e.name = name;
    e.kind = ElementKind::TextField;
    e.id = id;
    e.box = box;
    e.visible = false;
    return e;
}

constexpr auto H = ElementKind::HorizontalScrollBar;
constexpr auto V = ElementKind::VerticalScrollBar;
constexpr auto T = Font::Tahoma9;
using Id = ControlId;

constexpr std::array kElements{
    // Palette sliders and the colour count.
    scrollBar("HScroll1", H, Id::HScroll1, {120, 360, 1335, 135}, kColourSlider),
    scrollBar("HScroll2", H, Id::HScroll2, {120, 480, 1335, 135}, kColourSlider),
    scrollBar("HScroll3", H, Id::HScroll3, {120, 600, 1335, 135}, kColourSlider),
    scrollBar("VScroll1", V, Id::VScroll1, {2400, 1140, 135, 255}, kCountSlider),

    // The preview and the swatches, black at start; co1 is selected.
    pictureBox("Picture1", Id::Picture1, {1560, 360, 375, 375}, true),
    pictureBox("co1", Id::co1, {120, 840, 375, 255}, true),
    pictureBox("co2", Id::co2, {600, 840, 375, 255}, false),
    pictureBox("co3", Id::co3, {1080, 840, 375, 255}, false),
    pictureBox("co4", Id::co4, {1560, 840, 375, 255}, false),
    pictureBox("co5", Id::co5, {120, 1200, 375, 255}, false),
    pictureBox("co6", Id::co6, {600, 1200, 375, 255}, false),
    pictureBox("co7", Id::co7, {1080, 1200, 375, 255}, false),
    pictureBox("co8", Id::co8, {1560, 1200, 375, 255}, false),

    // The command column on the right.
    label("Label1", Id::Label1, {2160, 360, 495, 255}, u"on"),
    label("Label2", Id::Label2, {2160, 600, 495, 255}, u"mini."),
    label("Label4", Id::Label4, {2160, 840, 495, 255}, u"exit"),
    label("Label3", Id::Label3, {2160, 1200, 255, 255}, u"2"),

    // The bottom row; Label10 reaches 145 past the client area's right edge.
    label("Label7", Id::Label7, {120, 1470, 615, 255}, u"options", T),
    label("Label8", Id::Label8, {840, 1470, 375, 255}, u"save", T),
    label("Label9", Id::Label9, {1320, 1470, 495, 255}, u"open", T),
    label("Label10", Id::Label10, {1870, 1470, 975, 255}, u"reset col.", T),

    // The switch states, below the client area.
    label("Label5", Id::Label5, {0, 2520, 1095, 255}, u"chat auto: on", Font::Default, false),
    label("Label6", Id::Label6, {1560, 2400, 1095, 255}, u"i.m auto: on", Font::Default, false),

    // The frame of the command column's four cells.
    line("Line1", Id::Line1, {2040, 360}, {2040, 1440}),
    line("Line8", Id::Line8, {2640, 360}, {2640, 1440}),
    line("Line6", Id::Line6, {2040, 360}, {2640, 360}),
    line("Line2", Id::Line2, {2040, 600}, {2640, 600}),
    line("Line3", Id::Line3, {2040, 840}, {2640, 840}),
    line("Line7", Id::Line7, {2040, 1080}, {2640, 1080}),
    line("Line4", Id::Line4, {2040, 1440}, {2640, 1440}),

    // The palette file buffer, right of the client area.
    textField("helpa", Id::helpa, {2880, 120, 1575, 1815}),
};

int effectiveDpi(int dpi) { return dpi > 0 ? dpi : kBaseDpi; }

// value * numerator / denominator, rounded to nearest with halves away from
// zero, clamped to the int range. denominator > 0, numerator > 0.
int scaleRounded(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t scaled =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(std::clamp<std::int64_t>(scaled, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

std::span<const Element> form1Elements() { return kElements; }

const Element* findElement(std::string_view name) {
    for (const Element& e : kElements) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

const Element* findElement(ControlId id) {
    for (const Element& e : kElements) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

int twipsToPixels(int twips, int dpi) {
    return scaleRounded(twips, effectiveDpi(dpi), kTwipsPerInch);
}

int pointsToPixels(int points, int dpi) { return scaleRounded(points, effectiveDpi(dpi), 72); }

PixelRect toPixels(const TwipRect& box, int dpi) {
    const int left = twipsToPixels(box.left, dpi);
    const int top = twipsToPixels(box.top, dpi);
    const int right = twipsToPixels(box.right(), dpi);
    const int bottom = twipsToPixels(box.bottom(), dpi);
    return PixelRect{left, top, right - left, bottom - top};
}

PixelPoint toPixels(const TwipPoint& point, int dpi) {
    return PixelPoint{twipsToPixels(point.x, dpi), twipsToPixels(point.y, dpi)};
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

}  // namespace tintwell::app::layout
