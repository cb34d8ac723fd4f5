// Win32 ColourChooser: ChooseColorW (see colour_chooser.h).
#include "platform/win32/colour_chooser.h"

#include <commdlg.h>

namespace tintwell::platform::win32 {

ColourChooser::ColourChooser(HWND owner) : owner_(owner) {
    customColours_.fill(RGB(255, 255, 255));
}

ColorRef ColourChooser::chooseColour(ColorRef initial) {
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.rgbResult = initial & 0x00FFFFFF;
    dialog.lpCustColors = customColours_.data();
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&dialog)) {
        return initial;
    }
    return dialog.rgbResult & 0x00FFFFFF;
}

}  // namespace tintwell::platform::win32
