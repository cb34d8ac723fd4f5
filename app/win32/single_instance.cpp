// One Tintwell per user session (see single_instance.h).
#include "app/win32/single_instance.h"

#include "app/hook_warnings.h"

namespace tintwell::app::win32 {

std::u16string DescribeMarkerRefusal(platform::Refusal refusal) {
    return u"Tintwell cannot tell whether it is already running: the name it marks itself with " +
           DescribeRefusal(refusal) +
           u", so Tintwell does not trust it.\n\nTintwell runs anyway; if it runs twice, end "
           u"one with \"exit\". End the program that holds the name, or sign out and in again, "
           u"before the next start.";
}

std::u16string DescribeNoAnswer() {
    return u"Tintwell is already running, but it does not answer.\n\nWait a moment and start "
           u"Tintwell again, or end the running Tintwell (tintwell.exe) in Task Manager first.";
}

std::u16string SingleInstance::endNotice() const {
    using Outcome = platform::win32::InstanceMarker::Outcome;
    return marker_.outcome() == Outcome::kAnotherDoesNotAnswer ? DescribeNoAnswer()
                                                               : std::u16string();
}

void SingleInstance::attach(TintwellApp& program, platform::Notices& notices) {
    using Outcome = platform::win32::InstanceMarker::Outcome;
    if (marker_.outcome() == Outcome::kFirst) {
        marker_.setOnBringBack([&program] { program.anotherStart(); });
    } else if (marker_.outcome() == Outcome::kRefused &&
               marker_.refusal() != platform::Refusal::kCannotMake) {
        notices.tell(kNoticeTitle, DescribeMarkerRefusal(marker_.refusal()));
    }
}

}  // namespace tintwell::app::win32
