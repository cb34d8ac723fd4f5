// Tests of the Win32 notices and the running-Tintwell marker: boxes shown later, one at a time and
// in order; a second start finds the first and asks it back, and tells one that does not answer
// apart; a squatted marker is refused.
#include "platform/win32/notices.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/hookdll/shared_table.h"
#include "platform/win32/instance_marker.h"
#include "platform/win32/scoped_handles.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

// What the box closer saw: each box's text, and the most boxes shown at once.
struct Seen {
    std::vector<std::wstring> texts;
    int mostAtOnce = 0;
};
Seen gSeen;

BOOL CALLBACK collectBox(HWND window, LPARAM boxes) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (IsWindowVisible(window) && std::wstring(name) == L"#32770") {
        reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
    }
    return TRUE;
}

// Reads and closes (OK) the message box of this thread, if one is shown.
void CALLBACK closeBoxes(HWND, UINT, UINT_PTR, DWORD) {
    std::vector<HWND> boxes;
    EnumThreadWindows(GetCurrentThreadId(), collectBox, reinterpret_cast<LPARAM>(&boxes));
    gSeen.mostAtOnce = std::max(gSeen.mostAtOnce, static_cast<int>(boxes.size()));
    for (HWND box : boxes) {
        gSeen.texts.push_back(testing::windowText(GetDlgItem(box, 0xFFFF)));  // the box's text
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

TEST(Win32Notices, ShowsEachNoticeAfterTheCallersStepOneAtATimeInOrder) {
    gSeen = {};
    testing::TestWindow owner(testing::registerClass("TintwellNoticeOwner"), "owner");
    Notices notices(owner.get());
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, closeBoxes);
    notices.tell(u"Tintwell", u"first notice");
    notices.tell(u"Tintwell", u"second notice");
    EXPECT_TRUE(gSeen.texts.empty());  // tell returned before any box was shown
    EXPECT_TRUE(testing::pumpUntil([] { return gSeen.texts.size() == 2; }));
    KillTimer(nullptr, timer);
    EXPECT_EQ(gSeen.texts, (std::vector<std::wstring>{L"first notice", L"second notice"}));
    EXPECT_EQ(gSeen.mostAtOnce, 1);
}

using Outcome = InstanceMarker::Outcome;

TEST(Win32InstanceMarker, ALaterStartFindsTheRunningOneAndAsksForItsWindow) {
    InstanceMarker first;
    ASSERT_EQ(first.outcome(), Outcome::kFirst);
    int asked = 0;
    first.setOnBringBack([&] { ++asked; });
    {
        const InstanceMarker second(2000);
        EXPECT_EQ(second.outcome(), Outcome::kAnotherRuns);
    }
    EXPECT_EQ(asked, 1);
}

TEST(Win32InstanceMarker, ARunningOneThatDoesNotAnswerIsToldApartFromOneThatDoes) {
    InstanceMarker first;
    ASSERT_EQ(first.outcome(), Outcome::kFirst);
    int asked = 0;
    first.setOnBringBack([&] { ++asked; });
    // The first one's thread waits here, handling no messages: it hangs.
    Outcome later = Outcome::kFirst;
    std::thread([&later] { later = InstanceMarker(200).outcome(); }).join();
    EXPECT_EQ(later, Outcome::kAnotherDoesNotAnswer);
    // Answered, even before it has a handler (it is still starting): it runs.
    first.setOnBringBack({});
    std::atomic<bool> done{false};
    std::thread second([&] {
        later = InstanceMarker(5000).outcome();
        done = true;
    });
    EXPECT_TRUE(testing::pumpUntil([&] { return done.load(); }));
    second.join();
    EXPECT_EQ(later, Outcome::kAnotherRuns);
    EXPECT_EQ(asked, 0);
}

TEST(Win32InstanceMarker, ANameHeldBySomethingElseIsRefusedNotObeyed) {
    const hookdll::CurrentUser user;
    wchar_t name[hookdll::kTableNameSize];
    ASSERT_TRUE(hookdll::sharedName(InstanceMarker::kNamePrefix, user.sid(), name));
    {
        const UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, name));
        ASSERT_TRUE(mutex);
        const InstanceMarker marker(100);
        EXPECT_EQ(marker.outcome(), Outcome::kRefused);
        EXPECT_EQ(marker.refusal(), Refusal::kOtherObject);
    }
    {
        // The user's own memory, but never written as a marker.
        HANDLE mapping = nullptr;
        void* view = nullptr;
        ASSERT_EQ(hookdll::openShared(name, 64, true, mapping, view), Refusal::kNone);
        const InstanceMarker marker(100);
        EXPECT_EQ(marker.outcome(), Outcome::kRefused);
        EXPECT_EQ(marker.refusal(), Refusal::kWrongLayout);
        hookdll::closeTable(mapping, view);
    }
    // Once the name is free again, a start holds it.
    EXPECT_EQ(InstanceMarker().outcome(), Outcome::kFirst);
}

}  // namespace
}  // namespace tintwell::platform::win32
