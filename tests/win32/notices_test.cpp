// Tests of the Win32 notices and the running-Tintwell marker: boxes shown later, one at a time and
// in order; a second start finds the first and asks it back, and tells one that does not answer
// apart; a squatted marker is refused.
#include "platform/win32/notices.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/event_pump.h"
#include "platform/win32/instance_marker.h"
#include "platform/win32/process_identity.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/shared_record.h"
#include "platform/win32/user_memory.h"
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

// A notice told while a handler lets pending events run (the Enter
// pipeline's fade or pause) waits until that handler has returned: no box
// opens inside it, and it opens afterwards.
TEST(Win32Notices, NoBoxOpensInsideAnEventPass) {
    gSeen = {};
    testing::TestWindow owner(testing::registerClass("TintwellNoticeOwner"), "owner");
    Notices notices(owner.get());
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, closeBoxes);
    notices.tell(u"Tintwell", u"told during the pipeline");
    EventPump pump;
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < 400) {
        pump.processPending();
        pump.waitForEvent(0.02);
    }
    EXPECT_TRUE(gSeen.texts.empty());
    EXPECT_TRUE(testing::pumpUntil([] { return gSeen.texts.size() == 1; }));
    KillTimer(nullptr, timer);
    EXPECT_EQ(gSeen.texts, std::vector<std::wstring>{L"told during the pipeline"});
}

using Outcome = InstanceMarker::Outcome;

// The marker's name for this user.
std::wstring markerName() {
    const CurrentUser user;
    wchar_t name[kSharedNameSize];
    return sharedName(InstanceMarker::kNamePrefix, user.sid(), name) ? name : L"";
}

// A marker written by hand, as a Tintwell would have left it: naming process
// pid started at started, with window. Lives as long as the object.
struct HandMadeMarker {
    ScopedSharedMemory shared;
    HandMadeMarker(const wchar_t* sddlLabel, DWORD pid, FILETIME started, HWND window) {
        if (sddlLabel == nullptr) {
            EXPECT_EQ(createShared(markerName().c_str(), 64, LowerLevels::kMayRead, shared.memory),
                      Refusal::kNone);
        } else {
            // Another level's marker: made by hand with that label.
            const CurrentUser user;
            LPWSTR sid = nullptr;
            ConvertSidToStringSidW(user.sid(), &sid);
            const std::wstring sddl =
                std::wstring(L"O:") + sid + L"D:P(A;;GA;;;" + sid + L")" + sddlLabel;
            LocalFree(sid);
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                 &descriptor, nullptr);
            SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
            shared.memory.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes,
                                                       PAGE_READWRITE, 0, 64, markerName().c_str());
            LocalFree(descriptor);
            shared.memory.view = MapViewOfFile(shared.memory.mapping, FILE_MAP_WRITE, 0, 0, 64);
        }
        auto* words = static_cast<volatile LONG*>(shared.memory.view);
        EXPECT_NE(words, nullptr);
        if (words == nullptr) return;
        words[0] = 0x324E5754;  // magic
        words[1] = 2;           // settled
        words[2] = static_cast<LONG>(pid);
        words[3] = static_cast<LONG>(started.dwLowDateTime);
        words[4] = static_cast<LONG>(started.dwHighDateTime);
        words[5] = static_cast<LONG>(reinterpret_cast<std::intptr_t>(window));
    }
    // The process the marker names now.
    DWORD named() const {
        return static_cast<DWORD>(static_cast<volatile LONG*>(shared.memory.view)[2]);
    }
};

// A marker whose Tintwell has ended, or whose process id now belongs to
// another run (another creation time), is taken over: the start runs.
TEST(Win32InstanceMarker, AMarkerOfATintwellThatEndedIsTakenOver) {
    const ProcessIdentity me = ownIdentity();
    FILETIME otherStart = me.started;
    otherStart.dwLowDateTime ^= 1;
    const struct {
        const char* what;
        DWORD pid;
        FILETIME started;
    } cases[] = {
        {"the process has ended", testing::endedProcessId(), me.started},
        {"its id names another run", me.pid, otherStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.pid, 0u);
        const HandMadeMarker left(nullptr, c.pid, c.started, nullptr);
        const InstanceMarker start(200);
        EXPECT_EQ(start.outcome(), Outcome::kFirst);
        EXPECT_EQ(left.named(), me.pid);
    }
}

// A marker made at a higher level than this start's, naming a Tintwell that
// runs, is told as such: such a Tintwell may not be asked anything.
TEST(Win32InstanceMarker, ATintwellWithMoreRightsIsNamedAsSuch) {
    testing::TestWindow window(testing::registerClass("TintwellMarkerWindow"), "other");
    const ProcessIdentity me = ownIdentity();
    const HandMadeMarker elevated(L"S:(ML;;NW;;;SI)", me.pid, me.started, window.get());
    const InstanceMarker start(200);
    EXPECT_EQ(start.outcome(), Outcome::kAnotherRunsElevated);
}

// A start that ends lets go of the marker before it tells anything: once the
// Tintwell it found has ended too, the next start runs. (Here the Tintwell
// found is this process; once its marker is gone, nothing names it.)
TEST(Win32InstanceMarker, AStartThatEndsLetsGoOfTheMarker) {
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go" : "held (the control)");
        auto first = std::make_unique<InstanceMarker>();
        ASSERT_EQ(first->outcome(), Outcome::kFirst);
        // The first hangs (its thread handles nothing meanwhile); a second start is told so.
        std::unique_ptr<InstanceMarker> second;
        std::thread([&second] { second = std::make_unique<InstanceMarker>(100); }).join();
        ASSERT_EQ(second->outcome(), Outcome::kAnotherDoesNotAnswer);
        if (letGo) second->letGo();
        first.reset();  // the first one's handle goes, as when it ends
        EXPECT_EQ(InstanceMarker(100).outcome(),
                  letGo ? Outcome::kFirst : Outcome::kAnotherDoesNotAnswer);
    }
}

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
    const std::wstring name = markerName();
    {
        const UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, name.c_str()));
        ASSERT_TRUE(mutex);
        const InstanceMarker marker(100);
        EXPECT_EQ(marker.outcome(), Outcome::kRefused);
        EXPECT_EQ(marker.refusal(), Refusal::kOtherObject);
    }
    {
        // The user's own memory, but holding something else than a marker.
        ScopedSharedMemory other;
        ASSERT_EQ(createShared(name.c_str(), 64, LowerLevels::kMayRead, other.memory),
                  Refusal::kNone);
        static_cast<volatile LONG*>(other.memory.view)[0] = 0x4E525754;  // an older marker's magic
        const InstanceMarker marker(100);
        EXPECT_EQ(marker.outcome(), Outcome::kRefused);
        EXPECT_EQ(marker.refusal(), Refusal::kWrongLayout);
    }
    // Once the name is free again, a start holds it.
    EXPECT_EQ(InstanceMarker().outcome(), Outcome::kFirst);
}

}  // namespace
}  // namespace tintwell::platform::win32
