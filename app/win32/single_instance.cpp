// One Tintwell per user session (see single_instance.h).
#include "app/win32/single_instance.h"

#include "app/hook_warnings.h"

namespace tintwell::app::win32 {

std::u16string SingleInstance::endNotice() {
    using Outcome = platform::win32::InstanceMarker::Outcome;
    marker_.letGo();
    switch (marker_.outcome()) {
        case Outcome::kAnotherDoesNotAnswer:
            return DescribeNoAnswer();
        case Outcome::kAnotherRunsElevated:
            return DescribeElevatedRuns();
        case Outcome::kFirst:
        case Outcome::kAnotherRuns:
        case Outcome::kRefused:
            break;
    }
    return {};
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
