// What the user is told when hooking cannot work (see hook_warnings.h).
#include "app/hook_warnings.h"

#include <algorithm>

namespace tintwell::app {

using platform::HookFailure;
using platform::Refusal;

std::u16string DescribeRefusal(Refusal refusal) {
    switch (refusal) {
        case Refusal::kNone:
            return u"is in order";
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
        case Refusal::kNotMemory:
            return u"is held by an object that is not the shared memory Tintwell makes";
        case Refusal::kWrongLayout:
            return u"is held by an object with other content (another version of Tintwell?)";
    }
    return u"cannot be used";
}

std::u16string DescribeHookFailure(const HookFailure& failure) {
    const std::u16string cannot = u"Tintwell cannot fade the lines you type in the chat client: ";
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
        case HookFailure::Cause::kDllMissing:
            return cannot +
                   u"tintwell-hook.dll is missing from Tintwell's folder.\n\nUnpack "
                   u"the whole zip again and start Tintwell from there.";
        case HookFailure::Cause::kDllRefused:
            return cannot +
                   u"Windows would not load tintwell-hook.dll from Tintwell's folder "
                   u"(damaged, or from the other zip).\n\nUnpack the whole zip again and "
                   u"start Tintwell from there.";
        case HookFailure::Cause::kOtherBitness:
            if (failure.clientBits == 32) {
                return cannot +
                       u"the chat client is a 32-bit program and this Tintwell is the "
                       u"64-bit one.\n\nTake the win32 zip (for a 32-bit chat client) "
                       u"and start the Tintwell in it.";
            }
            return cannot +
                   u"the chat client is a 64-bit program and this Tintwell is the "
                   u"32-bit one.\n\nTake the win64 zip (for a 64-bit chat client) and "
                   u"start the Tintwell in it.";
    }
    return cannot + u"hooking failed.";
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
