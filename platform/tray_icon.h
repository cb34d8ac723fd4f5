// The tray icon: the program's icon in the notification area, with its tooltip.
//
// The main window hides to it ("mini.") and comes back on a double-click on
// it. The program uses its shown flag and its double-click only.
#pragma once

#include <functional>

namespace tintwell::platform {

class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // Shows (true) or removes (false) the icon. Setting the state it already
    // has changes nothing; failures are swallowed (the icon then stays away).
    virtual void setShown(bool shown) = 0;
    virtual bool shown() const = 0;

    // The handler of a double-click on the icon; empty: nothing happens.
    virtual void setOnDoubleClick(std::function<void()> handler) = 0;
};

}  // namespace tintwell::platform
