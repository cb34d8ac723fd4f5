// The main window's elements as one table: kind, caption, place and size in twips, font, control
// ID, range.
//
// Measures are in twips (1/1440 inch) relative to the top-left corner of the
// window's client area; at 96 DPI one pixel is 15 twips. The Win32 view builds
// the window from this table and its tests read the same table.
//
// The table lists the visible elements, the lines, and the hidden labels and
// file buffer (Label5, Label6, helpa) with their places outside the client
// area. The hidden elements are held as program state, not created as
// windows. The palette record's text fields (Text1..Text24) are left out: they
// are program state only and have no place the program relies on.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tintwell::app::layout {

// The client area of Form1.
inline constexpr int kClientWidthTwips = 2700;
inline constexpr int kClientHeightTwips = 1725;

// The skin picture, drawn at its own size from the client area's top-left
// corner: 180 x 120 pixels at 96 DPI, so its lowest 5 rows fall outside the
// client area. Its top strip (20 pixels) stands in for a title bar.
inline constexpr int kSkinWidthTwips = 2700;
inline constexpr int kSkinHeightTwips = 1800;
inline constexpr int kTitleStripHeightTwips = 300;

// Stored settings of the elements that have no place on screen.
inline constexpr std::u16string_view kTrayTooltip = u"Tintwell\u00B2";  // icon1
inline constexpr int kTimer1IntervalMs = 20;                            // Timer1, disabled at start

// The DPI at which one pixel is 15 twips.
inline constexpr int kBaseDpi = 96;
inline constexpr int kTwipsPerInch = 1440;

enum class ElementKind {
    HorizontalScrollBar,
    VerticalScrollBar,
    PictureBox,  // the preview Picture1 and the swatches co1..co8
    Label,       // transparent background, default text colour, left-aligned
    Line,        // one pixel wide, default line colour
    TextField,   // the multi-line file buffer helpa (hidden)
};

// Control IDs, one per element, stable across versions: Label<n> is 1020 + n,
// co<n> is 1010 + n, Line<n> is 1040 + n.
enum class ControlId : int {
    HScroll1 = 1001,
    HScroll2 = 1002,
    HScroll3 = 1003,
    VScroll1 = 1004,
    Picture1 = 1010,
    co1 = 1011,
    co2 = 1012,
    co3 = 1013,
    co4 = 1014,
    co5 = 1015,
    co6 = 1016,
    co7 = 1017,
    co8 = 1018,
    Label1 = 1021,
    Label2 = 1022,
    Label3 = 1023,
    Label4 = 1024,
    Label5 = 1025,
    Label6 = 1026,
    Label7 = 1027,
    Label8 = 1028,
    Label9 = 1029,
    Label10 = 1030,
    Line1 = 1041,
    Line2 = 1042,
    Line3 = 1043,
    Line4 = 1044,
    Line6 = 1046,
    Line7 = 1047,
    Line8 = 1048,
    helpa = 1050,
};

enum class Font {
    Default,  // the platform's default control font
    Tahoma9,  // kTahoma9 below
};

// A font by its logical description; the view turns it into a platform font.
struct FontDescription {
    std::u16string_view face;
    int points = 0;
    int weight = 400;  // 400 is normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

inline constexpr FontDescription kTahoma9{u"Tahoma", 9, 400, false, false, false};

struct TwipPoint {
    int x = 0;
    int y = 0;
};

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
};

// A scroll bar's range as its two ends: the value at the left (or top) end
// and the value at the right (or bottom) end. The ends may run downward, as
// VScroll1's do (8 at the top, 2 at the bottom).
struct ScrollRange {
    int leftOrTop = 0;
    int rightOrBottom = 0;
    int value = 0;        // at start
    int smallChange = 1;  // arrow click
    int largeChange = 1;  // click in the trough
};

struct Element {
    std::string_view name;  // the element's own name, e.g. "HScroll1", "co1"
    ElementKind kind = ElementKind::Label;
    ControlId id = ControlId::HScroll1;
    // Boxes: place and size. Lines: the bounding box of from..to (one of
    // width and height is 0).
    TwipRect box;
    TwipPoint from;               // lines only
    TwipPoint to;                 // lines only
    std::u16string_view caption;  // labels: the initial caption; empty otherwise
    Font font = Font::Default;
    ScrollRange scroll;   // scroll bars only
    bool border = false;  // picture boxes: a single-line border at start
    bool visible = true;  // false: program state only, placed outside the client area
};

// Every element of Form1, in a fixed order (scroll bars, picture boxes,
// labels, lines, text field). Names and control IDs are unique.
std::span<const Element> form1Elements();

// The element of that name (case-sensitive) or ID; nullptr when there is none.
const Element* findElement(std::string_view name);
const Element* findElement(ControlId id);

// Twips to pixels at a DPI: twips * dpi / 1440, rounded to the nearest
// integer with halves away from zero (as MulDiv rounds). A dpi of 0 or less
// (a failed DPI query) is taken as 96. Computed in 64 bits; results beyond
// the int range are clamped.
int twipsToPixels(int twips, int dpi);

// Points to pixels at a DPI (points * dpi / 72), rounded as above: the
// character height of a font of that size (9 pt at 96 DPI is 12 pixels).
int pointsToPixels(int points, int dpi);

struct PixelPoint {
    int x = 0;
    int y = 0;
};

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

// A box in pixels. Each edge is converted on its own (left, top, right,
// bottom), so boxes that touch in twips touch in pixels at every DPI and a
// box that ends at the client area's edge ends there in pixels too.
PixelRect toPixels(const TwipRect& box, int dpi);
PixelPoint toPixels(const TwipPoint& point, int dpi);

// The client area in pixels (180 x 115 at 96 DPI).
PixelSize clientSizePixels(int dpi);

// A scroll bar as a platform scroll bar sees it: positions 0..span counted
// from the left (or top) end. An arrow toward the left or top lowers the
// position by one; for VScroll1 that raises the value.
int scrollSpan(const ScrollRange& range);
// The position of a value; values outside the range give the nearer end.
int scrollPositionOf(const ScrollRange& range, int value);
// The value at a position; positions outside 0..span give the nearer end.
int scrollValueAt(const ScrollRange& range, int position);

}  // namespace tintwell::app::layout
