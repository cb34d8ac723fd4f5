// The tray icon: the program's icon in the notification area, with its tooltip.
//
// The main window hides to it ("mini.") and comes back on a double-click on
// it, or when the user picks it with the keyboard. The program uses its shown
// flag, that double-click, and one balloon that tells where the window went.
#pragma once

#include <functional>
#include <string_view>

namespace tintwell::platform {

class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // Shows (true) or removes (false) the icon. Setting the state it already
    // has changes nothing; failures are swallowed (the icon then stays away).
    virtual void setShown(bool shown) = 0;
    virtual bool shown() const = 0;

    // The handler of a double-click on the icon, also run when the user
    // picks the icon with the keyboard (the notification area's selection and
    // Enter or Space); empty: nothing happens.
    virtual void setOnDoubleClick(std::function<void()> handler) = 0;

    // Shows a balloon (a notification) by the shown icon, with a title and a
    // text, using what every supported Windows has. True when the system took
    // it; false when the icon is not shown or the system refused.
    virtual bool showBalloon(std::u16string_view title, std::u16string_view text) = 0;
};

}  // namespace tintwell::platform
