// The accessible object (MSAA IAccessible) of one element's window: what a screen reader asks of
// it.
//
// The view answers WM_GETOBJECT for OBJID_CLIENT on each element's window
// with answerGetObject. The object reads the element's role, name, value and
// state (form/accessibility.h) from the program each time it is asked, so it
// never tells an old state; once the window or the program is gone it
// answers that it is no longer connected. Focus, name, value and state
// changes are announced by the view (NotifyWinEvent; SetFocus announces the
// focus itself). oleacc.dll is loaded on the first request (Windows XP on);
// without it the system's default object answers.
#pragma once

#include <windows.h>

#include "form/elements.h"
#include "form/form1.h"

namespace tintwell::app::win32 {

// What an element's accessible object reads, found anew for each question.
class AccessibleView {
public:
    virtual ~AccessibleView() = default;
    // The program's element state; null while there is none.
    virtual const form::Form1* accessibleForm() const = 0;
    // Runs the element's click later, from the message loop (a screen
    // reader's "do default action" must not wait for a dialog the click opens).
    virtual void postDefaultAction(form::ControlId id) = 0;
};

// Finds the view of an element's window; null when it is gone.
using FindAccessibleView = AccessibleView* (*)(HWND element);

// The answer to WM_GETOBJECT (wParam, lParam) sent to the window of element
// id: an accessible object for OBJID_CLIENT, 0 (the default handling) for
// anything else or when oleacc.dll is missing.
LRESULT answerGetObject(HWND window, form::ControlId id, WPARAM wParam, LPARAM lParam,
                        FindAccessibleView find);

}  // namespace tintwell::app::win32
