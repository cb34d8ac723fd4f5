// What the user is told when hooking cannot work (see hook_warnings.h).
#include "app/hook_warnings.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace tintwell::app {

using platform::HookFailure;
using platform::Refusal;

namespace {

// A program's bitness (32 or 64) as written in a notice.
std::u16string bitsText(int bits) {
    const std::string digits = std::to_string(bits);
    return std::u16string(digits.begin(), digits.end());
}

// A system error code as written in a notice.
std::u16string errorText(std::uint32_t error) {
    const std::string digits = std::to_string(error);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string DescribeRefusal(Refusal refusal) {
    switch (refusal) {
        case Refusal::kNone:  // not a refusal: never told
            break;
        case Refusal::kCannotMake:
            return u"could not be made (Windows may be short of memory)";
        case Refusal::kOtherObject:
            return u"is held by an object of another kind";
        case Refusal::kForeignOwner:
            return u"is held by an object that belongs to someone else";
        case Refusal::kOpenToOthers:
            return u"is held by an object that other users may open";
        case Refusal::kLowerIntegrity:
            return u"is held by an object made by a program with fewer rights than Tintwell";
        case Refusal::kHigherIntegrity:
            return u"is held by an object made by a program with more rights than Tintwell (one "
                   u"run as administrator)";
        case Refusal::kLabelUnclear:
            return u"is held by an object with more than one integrity label";
        case Refusal::kNotMemory:
            return u"is held by an object that is not the shared memory Tintwell makes";
        case Refusal::kWrongLayout:
            return u"is held by an object with other content (another version of Tintwell?)";
    }
    return u"cannot be used";
}

std::u16string DescribeHookFailure(const HookFailure& failure) {
    const std::u16string cannot = u"Tintwell cannot fade the lines you type in the chat client: ";
    // The DLL and the program come together in one zip and work only side by side.
    const std::u16string fromTheZip =
        u".\n\nThe two come together in one zip: copy that zip's tintwell-hook.dll into the "
        u"folder of tintwell.exe, or unpack the whole zip into a new folder and start Tintwell "
        u"from there.";
    switch (failure.cause) {
        case HookFailure::Cause::kTable:
            if (failure.table == Refusal::kCannotMake) {
                return cannot + u"the table it shares with the chat client " +
                       DescribeRefusal(failure.table) +
                       u".\n\nClose some programs, then end Tintwell and start it again.";
            }
            return cannot + u"the name of the table it shares with the chat client " +
                   DescribeRefusal(failure.table) +
                   u", so Tintwell does not trust it.\n\nEnd the program that holds the name, or "
                   u"sign out and in again, then start Tintwell again.";
        case HookFailure::Cause::kTableFull:
            return cannot +
                   u"every slot of the table it shares with the chat client is taken by other "
                   u"running Tintwells.\n\nEnd them (tintwell.exe in Task Manager), or sign out "
                   u"and in again, then start Tintwell again.";
        case HookFailure::Cause::kClientHidden:
            return cannot +
                   u"Windows does not let it look at the chat client, which runs as another user "
                   u"or with more rights than Tintwell.\n\nStart the chat client and Tintwell "
                   u"the same way: as the same user, both as administrator or neither.";
        case HookFailure::Cause::kClientHigher:
            return cannot +
                   u"the chat client runs as administrator and Tintwell does not, so Windows "
                   u"keeps Tintwell out of it.\n\nStart Tintwell as administrator too "
                   u"(right-click tintwell.exe, \"Run as administrator\").";
        case HookFailure::Cause::kClientLower:
            return cannot +
                   u"Tintwell runs as administrator and the chat client does not, so Windows "
                   u"does not pass the chat client's Enter key on to Tintwell.\n\nEnd Tintwell "
                   u"(\"exit\") and start it the way the chat client runs, without \"Run as "
                   u"administrator\".";
        case HookFailure::Cause::kHookRefused:
            return cannot + u"Windows would not let it watch the chat client's input box (error " +
                   errorText(failure.error) +
                   u").\n\nEnd Tintwell (\"exit\") and start it again. If that does not help, "
                   u"start the chat client and Tintwell the same way: both as administrator, or "
                   u"neither.";
        case HookFailure::Cause::kDllMissing:
            return cannot +
                   u"tintwell-hook.dll is missing: it must be in the same folder as tintwell.exe" +
                   fromTheZip;
        case HookFailure::Cause::kDllRefused:
            return cannot +
                   u"Windows would not load the tintwell-hook.dll beside tintwell.exe (damaged, or "
                   u"from the other zip)" +
                   fromTheZip;
        case HookFailure::Cause::kOtherBitness: {
            const std::u16string client = bitsText(failure.clientBits);
            return cannot + u"the chat client is a " + client +
                   u"-bit program and this Tintwell is the " + bitsText(failure.ownBits) +
                   u"-bit one.\n\nTake the win" + client + u" zip (for a " + client +
                   u"-bit chat client) and start the Tintwell in it.";
        }
    }
    return cannot + u"hooking failed.";
}

std::u16string DescribeNoAnswer() {
    return u"Tintwell is already running, but it does not answer.\n\nWait a moment and start "
           u"Tintwell again, or end the running Tintwell (tintwell.exe) in Task Manager first.";
}

std::u16string DescribeElevatedRuns() {
    return u"Tintwell is already running as administrator, so this start cannot bring its window "
           u"back.\n\nUse the running Tintwell (its icon may be in the notification area), or end "
           u"it (\"exit\", or tintwell.exe in Task Manager) and start Tintwell again.";
}

std::u16string DescribeMarkerRefusal(Refusal refusal) {
    return u"Tintwell cannot tell whether it is already running: the name it marks itself with " +
           DescribeRefusal(refusal) +
           u", so Tintwell does not trust it.\n\nTintwell runs anyway; if it runs twice, end "
           u"one with \"exit\". End the program that holds the name, or sign out and in again, "
           u"before the next start.";
}

HookWarnings::HookWarnings(std::initializer_list<platform::SubclassHook*> hooks,
                           platform::Notices& notices)
    : hooks_(hooks), notices_(notices) {
    for (platform::SubclassHook* hook : hooks_) {
        hook->setOnFailure([this](const HookFailure& failure) { failed(failure); });
    }
}

HookWarnings::~HookWarnings() {
    for (platform::SubclassHook* hook : hooks_) hook->setOnFailure({});
}

void HookWarnings::failed(const HookFailure& failure) {
    if (std::find(told_.begin(), told_.end(), failure) != told_.end()) return;
    told_.push_back(failure);
    notices_.tell(kNoticeTitle, DescribeHookFailure(failure));
}

}  // namespace tintwell::app
