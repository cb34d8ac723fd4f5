// The Win32 view of the main window: draws the element model with the skin and forwards the user's
// actions, from the mouse and the keyboard.
//
// Every element of the element table is a child window with its control ID:
// scroll bars are standard scroll bar controls (subclassed, so that the keys
// and the focus are the view's), swatches, labels and lines are small windows
// of the view's own class. Hidden elements (Label5, Label6) are children
// that are never shown, so scripts and assistive tools can read the switch
// captions. The view holds no behaviour: clicks, scrolls and presses on the
// surface go to TintwellApp, and afterwards the view shows the model again.
//
// The keyboard: the element with the keyboard focus is a child with the
// Win32 focus (at start none; the window itself has it). Keys are turned
// into form::Key and form/keyboard.h says what they do; the view moves the
// focus and hands the rest to TintwellApp. The focused element shows a focus
// rectangle over the skin and access keys are underlined, following the
// window's keyboard cues (WM_CHANGEUISTATE / WM_UPDATEUISTATE: hidden until
// the keyboard is used, unless the user asked for them always
// (SPI_GETKEYBOARDCUES) or high contrast is on).
//
// Assistive tools: each element's window answers WM_GETOBJECT with an
// accessible object (element_accessible.h); SetFocus announces focus moves,
// and render() announces changes of names, values and checked states.
//
// The skin is drawn for the window's DPI: the drawing made at that DPI if
// there is one (96 in a bitmap, 120, 144 and 192 as PNG), else the nearest
// larger one scaled down.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tintwell_app.h"
#include "app/win32/element_accessible.h"
#include "form/elements.h"
#include "form/keyboard.h"
#include "platform/win32/scoped_handles.h"

namespace tintwell::app::win32 {

// The main window's class.
inline constexpr wchar_t kFormClass[] = L"TintwellForm1";

class Form1View final : private AccessibleView {
public:
    // Creates the main window, hidden, with all its children, at the DPI of
    // the monitor it starts on. nullptr when the window cannot be created.
    static std::unique_ptr<Form1View> Create(HINSTANCE instance);
    ~Form1View() override;
    Form1View(const Form1View&) = delete;
    Form1View& operator=(const Form1View&) = delete;

    HWND hwnd() const { return window_.get(); }

    // The program behind the window; set once, before the window is shown.
    void attach(TintwellApp& app);

    // Shows every element as the model holds it now, and tells assistive
    // tools what changed.
    void render();

    // Shows the window for the first time.
    void show();

    // Where a popup menu opened by the command that runs now should open:
    // under the element a key's command clicked; none for a mouse click (the
    // menu then opens at the pointer).
    std::optional<POINT> menuPlace() const { return menuPlace_; }

private:
    // What assistive tools were last told of an element.
    struct Told {
        std::u16string name;
        std::u16string value;
        bool checked = false;
    };
    struct Child {
        const form::Element* element = nullptr;
        HWND hwnd = nullptr;
        Told told;
    };

    struct ScaledSkin;

    explicit Form1View(HINSTANCE instance);
    bool createWindow();
    void createChildren();
    // Fonts, frame, children and skin for the DPI.
    void layoutForDpi(int dpi);
    std::unique_ptr<const ScaledSkin> scaleSkin() const;
    platform::win32::UniqueBitmap skinDrawnAt(int dpi) const;
    void paintChild(HWND child, const form::Element& element, HDC dc);
    // The focus rectangle of a box (a swatch, the preview, a scroll bar) with the focus.
    void paintBoxFocus(HWND child, HDC dc) const;
    static void paintFocus(HDC dc, const RECT& rect);
    void onScroll(HWND bar, int code, int thumb);
    void onClick(const form::Element& element);
    void tell(const std::optional<Notice>& notice);
    const Child* childOf(HWND hwnd) const;
    const Child* childOf(form::ControlId id) const;

    // The keyboard.
    std::optional<form::ControlId> focusedElement() const;
    bool onKey(UINT message, WPARAM wParam, LPARAM lParam);
    bool run(const form::KeyCommand& command);
    void focus(form::ControlId id);
    void showCues(WORD cues);
    // Paints the child again (a label with the lines that cross it).
    void repaint(HWND child) const;
    bool cueShown(WORD cue) const;
    void onUiState(WPARAM wParam);
    void readCueSettings();
    // Messages every element's window handles alike (keys, focus, UI state,
    // accessibility); true when handled, with the answer in result.
    bool elementCommon(HWND hwnd, const form::Element& element, UINT message, WPARAM wParam,
                       LPARAM lParam, LRESULT& result);

    // AccessibleView
    const form::Form1* accessibleForm() const override;
    void postDefaultAction(form::ControlId id) override;
    static AccessibleView* viewOfElement(HWND element);

    static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ElementProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT formMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT elementMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT scrollBarMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // First, so destroyed last: the thread stays in its COM apartment while
    // the window lives (assistive tools call the elements' objects through it).
    platform::win32::ComApartment apartment_;
    HINSTANCE instance_;
    HWND pressed_ = nullptr;  // the element the left button went down on
    TintwellApp* app_ = nullptr;
    std::vector<Child> children_;
    WNDPROC scrollBarProc_ = nullptr;           // the scroll bar class's own procedure
    std::optional<form::ControlId> lastFocus_;  // given back when the window is active again
    WORD hiddenCues_ = UISF_HIDEFOCUS | UISF_HIDEACCEL;
    bool cuesAlways_ = false;  // the user's setting, or high contrast
    std::optional<POINT> menuPlace_;
    bool told_ = false;  // assistive tools know the elements' first state
    int dpi_ = form::kBaseDpi;
    platform::win32::UniqueBitmap skinSource_;  // the skin at 96 DPI
    std::unique_ptr<const ScaledSkin> skin_;    // the skin at the current DPI
    platform::win32::UniqueFont defaultFont_;   // the default control font, 8 points
    platform::win32::UniqueFont tahomaFont_;    // form::kTahoma9
    // Last, so destroyed first: the window and its children go before the
    // fonts and the skin they paint with.
    platform::win32::UniqueWindow window_;
};

}  // namespace tintwell::app::win32
