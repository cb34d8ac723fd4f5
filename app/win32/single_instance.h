// One Tintwell per user session: the start-up step that hands over to a Tintwell already running.
#pragma once

#include <string>

#include "app/tintwell_app.h"
#include "platform/notices.h"
#include "platform/win32/instance_marker.h"

namespace tintwell::app::win32 {

class SingleInstance {
public:
    // Looks for a running Tintwell of this user and session. When there is
    // one, it has been asked to bring its window back (restored from the tray,
    // to the front) and this start should end: shouldEnd() holds.
    SingleInstance() = default;

    bool shouldEnd() const {
        using Outcome = platform::win32::InstanceMarker::Outcome;
        return marker_.outcome() == Outcome::kAnotherRuns ||
               marker_.outcome() == Outcome::kAnotherDoesNotAnswer ||
               marker_.outcome() == Outcome::kAnotherRunsElevated;
    }

    // When shouldEnd(): what this start tells the user before it ends, if
    // anything (the running Tintwell did not answer, or may not be asked, so
    // nothing visible happens otherwise). Lets go of the marker first, so that
    // while the user reads it, a Tintwell that ends leaves no marker behind
    // and the next start runs.
    std::u16string endNotice();

    // Once the program runs: later starts bring its window back; a marker
    // that could not be trusted is told to the user (this Tintwell runs on,
    // but cannot tell whether another runs too).
    void attach(TintwellApp& program, platform::Notices& notices);

private:
    platform::win32::InstanceMarker marker_;
};

}  // namespace tintwell::app::win32
