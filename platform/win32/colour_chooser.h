// Win32 ColourChooser: the system's colour dialog (ChooseColorW), owned by the main window.
//
// Implements platform/colour_chooser.h. The dialog opens fully expanded at
// the given colour; the sixteen custom colours the user defines in it are
// kept by this object from one showing to the next.
#pragma once

#include <windows.h>

#include <array>

#include "platform/colour_chooser.h"

namespace tintwell::platform::win32 {

class ColourChooser final : public platform::ColourChooser {
public:
    // owner: the window the dialog belongs to and disables while it is
    // shown (may be null).
    explicit ColourChooser(HWND owner);

    ColorRef chooseColour(ColorRef initial) override;

private:
    HWND owner_;
    std::array<COLORREF, 16> customColours_;
};

}  // namespace tintwell::platform::win32
