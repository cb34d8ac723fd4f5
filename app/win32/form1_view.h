// The Win32 view of the main window: draws the element model with the skin and forwards the user's
// actions.
//
// Every element of the element table is a child window with its control ID
// and the accessible name its row gives (the lines have none): scroll bars are standard
// scroll bar controls, swatches, labels and lines are small windows of the
// view's own class. Hidden elements (Label5, Label6) are children that are
// never shown, so scripts and assistive tools can read the switch captions.
// The view holds no behaviour: clicks, scrolls and presses on the surface go
// to TintwellApp, and afterwards the view shows the model again.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/tintwell_app.h"
#include "form/elements.h"
#include "platform/win32/scoped_handles.h"

namespace tintwell::app::win32 {

// The main window's class.
inline constexpr wchar_t kFormClass[] = L"TintwellForm1";

class Form1View {
public:
    // Creates the main window, hidden, with all its children, at the DPI of
    // the monitor it starts on. nullptr when the window cannot be created.
    static std::unique_ptr<Form1View> Create(HINSTANCE instance);
    ~Form1View();
    Form1View(const Form1View&) = delete;
    Form1View& operator=(const Form1View&) = delete;

    HWND hwnd() const { return window_.get(); }

    // The program behind the window; set once, before the window is shown.
    void attach(TintwellApp& app);

    // Shows every element as the model holds it now.
    void render();

    // Shows the window for the first time.
    void show();

private:
    struct Child {
        const form::Element* element = nullptr;
        HWND hwnd = nullptr;
    };

    struct ScaledSkin;

    explicit Form1View(HINSTANCE instance);
    bool createWindow();
    void createChildren();
    // Fonts, frame, children and skin for the DPI.
    void layoutForDpi(int dpi);
    std::unique_ptr<const ScaledSkin> scaleSkin() const;
    void paintChild(HWND child, const form::Element& element, HDC dc);
    void onScroll(HWND bar, int code, int thumb);
    void onClick(const form::Element& element);
    const Child* childOf(HWND hwnd) const;

    static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ElementProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT formMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT elementMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance_;
    HWND pressed_ = nullptr;  // the element the left button went down on
    TintwellApp* app_ = nullptr;
    std::vector<Child> children_;
    int dpi_ = form::kBaseDpi;
    platform::win32::UniqueBitmap skinSource_;  // the skin at its own size
    std::unique_ptr<const ScaledSkin> skin_;    // the skin at the current DPI
    platform::win32::UniqueFont defaultFont_;   // the default control font, 8 points
    platform::win32::UniqueFont tahomaFont_;    // form::kTahoma9
    // Last, so destroyed first: the window and its children go before the
    // fonts and the skin they paint with.
    platform::win32::UniqueWindow window_;
};

}  // namespace tintwell::app::win32
