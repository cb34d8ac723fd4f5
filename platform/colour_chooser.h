// The colour chooser: a modal dialog in which the user picks one colour.
//
// The palette editor opens it from the preview swatch (Picture1) and applies
// whatever colour it reports once it closes.
#pragma once

#include "fade/colours.h"

namespace tintwell::platform {

using fade::ColorRef;

class ColourChooser {
public:
    virtual ~ColourChooser() = default;

    // Shows the chooser with initial as its current colour and waits until
    // the user closes it. Gives the colour chosen, or initial itself when the
    // user cancelled or the chooser could not be shown, so a cancel changes
    // nothing. A chosen colour has 0 in its top byte.
    virtual ColorRef chooseColour(ColorRef initial) = 0;
};

}  // namespace tintwell::platform
