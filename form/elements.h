// Form1's element table: one row per element, keyed by control ID, with its name, place, look,
// accessible name, the model state it shows and the reactions its click, scroll and press run.
//
// This is the one place an element is declared. The Win32 view creates the
// window's children from it and dispatches the user's actions by control ID;
// the program object runs the reaction the row names; the tests and the
// end-to-end driver read the same rows. Nothing looks elements up by name.
//
// Places are in twips relative to the client area (form/twips.h). The table
// lists the visible elements, the lines, and the hidden labels (Label5,
// Label6) with their places outside the client area; the hidden ones are held
// as program state and never shown. The palette record's text fields
// (Text1..Text24) and the file buffer helpa are program state only (palette/)
// and have no place the program relies on, so they are not rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "form/form1.h"
#include "form/twips.h"

namespace tintwell::form {

// The client area of Form1.
inline constexpr int kClientWidthTwips = 2700;
inline constexpr int kClientHeightTwips = 1725;

// The skin picture, drawn at its own size from the client area's top-left
// corner: 180 x 120 pixels at 96 DPI, so its lowest 5 rows fall outside the
// client area. Its top strip (20 pixels) stands in for a title bar.
inline constexpr int kSkinWidthTwips = 2700;
inline constexpr int kSkinHeightTwips = 1800;
inline constexpr int kTitleStripHeightTwips = 300;
// The DPIs the skin is drawn at (100, 125, 150 and 200 %), each filling
// the skin's size in twips.
inline constexpr int kSkinDpis[] = {96, 120, 144, 192};
// The drawing of the skin the window shows at dpi: the one drawn at that
// DPI; else the next larger one, scaled down; above 192, the 192 one scaled up.
int skinDpiFor(int dpi);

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
};

enum class ElementKind {
    HorizontalScrollBar,
    VerticalScrollBar,
    PictureBox,  // the preview Picture1 and the swatches co1..co8
    Label,       // transparent background, default text colour, left-aligned
    Line,        // one pixel wide, default line colour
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

// What a user action on an element runs. The program object maps each to its
// handler; kNone means the action does nothing.
enum class Reaction {
    kNone,
    // Clicks.
    kSelectSwatch,         // co1..co8: the swatch click of the row's swatch
    kPickColour,           // Picture1: the colour chooser
    kSwitchHooking,        // Label1: hooking on or off
    kHideToTray,           // Label2: "mini."
    kReleaseHooksAndExit,  // Label3: the colour count
    kExit,                 // Label4: "exit"
    kShowOptions,          // Label7: the options menu
    kSavePalette,          // Label8
    kOpenPalette,          // Label9
    kResetColours,         // Label10
    // Scrolls: the bar takes the value and runs its change reaction.
    kColourSlider,  // HScroll1..3: also follows the thumb while it is dragged
    kCountSlider,   // VScroll1: completed changes only
    // Presses of any mouse button.
    kMoveWindow,  // lines are part of the window's surface: the system moves the window
};

// The model state a row shows: at most one of these is set.
struct Binding {
    Label Form1::*label = nullptr;    // labels: the caption
    ScrollBar Form1::*bar = nullptr;  // scroll bars: the value
    int swatch = 0;                   // co1..co8: 1..8
    bool preview = false;             // Picture1
};

struct Element {
    ControlId id = ControlId::HScroll1;
    std::string_view name{};  // the element's own name, e.g. "HScroll1", "co1"
    ElementKind kind = ElementKind::Label;
    // Boxes: place and size. Lines: the bounding box of their two ends (one
    // of width and height is 0), which is all the window draws.
    TwipRect box{};
    Font font = Font::Default;
    const ScrollRange* scroll = nullptr;  // scroll bars only
    bool visible = true;  // false: program state only, placed outside the client area
    std::u16string_view accessibleName{};  // what assistive tools announce; empty: none
    Binding binding{};
    Reaction click = Reaction::kNone;
    Reaction scrolled = Reaction::kNone;
    Reaction press = Reaction::kNone;
    // The keyboard: the element's place in the focus order (Tab), -1 for an
    // element the focus never reaches; and the letter of its caption that
    // runs its click with Alt held (lower case, shown underlined once the
    // keyboard is in use), 0 for none.
    int tabIndex = -1;
    char16_t accessKey = 0;
};

// Every element of Form1, in a fixed order (scroll bars, picture boxes,
// labels, lines, text field). Control IDs are unique.
std::span<const Element> form1Elements();

// The element with that ID; nullptr when there is none.
const Element* findElement(ControlId id);

// What the window shows of one element.
struct ElementState {
    std::u16string caption;  // labels
    ColorRef colour = 0;     // swatches and the preview: background
    bool border = false;     // swatches and the preview: single-line border
    int value = 0;           // scroll bars
};

// The state of an element as the window shows it now; the default state for
// elements that hold none (lines, the file buffer, unknown IDs).
ElementState stateOf(const Form1& form, ControlId id);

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

}  // namespace tintwell::form
