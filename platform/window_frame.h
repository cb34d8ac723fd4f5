// Operations of the program's own main window on the window system: on top, shown or hidden, moved
// by a drag.
#pragma once

namespace tintwell::platform {

class WindowFrame {
public:
    virtual ~WindowFrame() = default;

    // Pins the window above all windows that are not pinned themselves,
    // without moving or sizing it. Failures change nothing.
    virtual void pinOnTop() = 0;

    // Hides the window (false) or shows it again where it was (true), without
    // making it modal and without repeating the pin.
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;

    // Makes the window the one the user works with (the foreground window),
    // where the system allows it (after another start of the program handed
    // the foreground on). Failures change nothing.
    virtual void bringToFront() = 0;

    // Called while a mouse button is down on the window's own surface: lets
    // go of the mouse capture and hands the move to the system, as for a drag
    // on a title bar. Returns when the system's move has ended.
    virtual void beginDrag() = 0;
};

}  // namespace tintwell::platform
