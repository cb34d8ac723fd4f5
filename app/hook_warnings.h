// What the user is told when hooking cannot work, and when a start meets another Tintwell: the
// cause in plain words and what to do; the hook failures once per cause in a run.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/notices.h"
#include "platform/refusal.h"
#include "platform/subclass_hook.h"

namespace tintwell::app {

// The title of every notice Tintwell shows.
inline constexpr char16_t kNoticeTitle[] = u"Tintwell";

// Why a shared name was refused, as the end of a sentence ("the name of ... is held by ...").
std::u16string DescribeRefusal(platform::Refusal refusal);

// The notice for a hook failure: what cannot work, why, and what to do.
std::u16string DescribeHookFailure(const platform::HookFailure& failure);

// The notices of a start that finds the marker of the running Tintwell: one
// that runs but does not answer (hung, or ending); one that runs as
// administrator, which this start may not ask to come back; a marker name that
// was refused (this Tintwell runs anyway).
std::u16string DescribeNoAnswer();
std::u16string DescribeElevatedRuns();
std::u16string DescribeMarkerRefusal(platform::Refusal refusal);

class HookWarnings {
public:
    // Listens to the failures of the hooks (which, like notices, must outlive
    // this) and tells each distinct one through notices the first time it
    // comes. The hooks' OnFailure is bound while this lives.
    HookWarnings(std::initializer_list<platform::SubclassHook*> hooks, platform::Notices& notices);
    ~HookWarnings();
    HookWarnings(const HookWarnings&) = delete;
    HookWarnings& operator=(const HookWarnings&) = delete;

private:
    void failed(const platform::HookFailure& failure);

    std::vector<platform::SubclassHook*> hooks_;
    platform::Notices& notices_;
    std::vector<platform::HookFailure> told_;
};

}  // namespace tintwell::app
