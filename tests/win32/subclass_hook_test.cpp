// Tests of the Win32 SubclassHook's own rules: slots left mid-claim are taken back, a window of a
// program of the other bitness, or one that cannot be looked at, is never hooked, and every failure
// is reported with its reason.
#include "platform/win32/subclass_hook.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/win32/scoped_handles.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

namespace hookdll = platform::win32::hookdll;

constexpr int kOwnBits = sizeof(void*) * 8;
constexpr int kOtherBits = kOwnBits == 64 ? 32 : 64;

int otherBits(DWORD) { return kOtherBits; }
int ownBits(DWORD) { return kOwnBits; }
// A program that cannot be looked at (it runs with more rights); counts the questions.
int gAsked = 0;
int unknownBits(DWORD) {
    ++gAsked;
    return 0;
}

// The id of a process that has ended.
DWORD endedProcessId() {
    wchar_t command[] = L"cmd.exe /c exit";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &child)) {
        return 0;
    }
    WaitForSingleObject(child.hProcess, 30000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return child.dwProcessId;
}

// The user's hook table, opened (made when missing) as SubclassHook opens it.
struct TableView {
    HANDLE mapping = nullptr;
    hookdll::Table* table = nullptr;
    TableView() {
        const hookdll::CurrentUser user;
        wchar_t name[hookdll::kTableNameSize];
        void* view = nullptr;
        if (hookdll::tableName(user.sid(), name) &&
            hookdll::openShared(name, sizeof(hookdll::Table), true, mapping, view) ==
                hookdll::Refusal::kNone) {
            table = static_cast<hookdll::Table*>(view);
            table->magic = hookdll::kTableMagic;
            table->layout = hookdll::kLayoutVersion;
            table->size = sizeof(hookdll::Table);
            table->slotCount = hookdll::kSlotCount;
        }
    }
    ~TableView() { hookdll::closeTable(mapping, table); }
    // Every slot as a writer with this id left it: odd, naming an owner that ended.
    void leaveEverySlotMidClaim(DWORD writer) {
        for (hookdll::Slot& slot : table->slots) {
            slot.state = hookdll::writingState(writer);
            slot.ownerPid = static_cast<LONG>(endedOwner);
        }
    }
    DWORD endedOwner = endedProcessId();
};

// What a hook reported when pointed at a window of this thread, and whether an
// Enter key posted there reached its handler.
struct Outcome {
    std::vector<HookFailure> failures;
    bool reported = false;
};

Outcome pointAndPressEnter(SubclassHook& hook) {
    Outcome outcome;
    testing::TestWindow window(testing::registerClass("TintwellHookTest"), "box");
    hook.setOnFailure([&](const HookFailure& failure) { outcome.failures.push_back(failure); });
    hook.setWndMessageX([&](std::int32_t&, std::int32_t& msg, std::int32_t&, std::int32_t&,
                            std::int32_t&, std::int32_t&, std::int32_t&) {
        outcome.reported = outcome.reported || msg == WM_KEYDOWN;
    });
    hook.setHwndParam(static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window.get())));
    PostMessageW(window.get(), WM_KEYDOWN, VK_RETURN, 1);
    testing::pumpUntil([&] { return outcome.reported; }, 2.0);
    hook.setHwndParam(0);
    return outcome;
}

TEST(Win32SubclassHook, TakesBackSlotsLeftMidClaimByAWriterThatEndedOnly) {
    TableView view;
    ASSERT_NE(view.table, nullptr);
    ASSERT_NE(view.endedOwner, 0u);

    // Every slot held mid-claim by a writer that still runs (this process): none is free.
    view.leaveEverySlotMidClaim(GetCurrentProcessId());
    {
        SubclassHook hook(ownBits);
        const Outcome outcome = pointAndPressEnter(hook);
        EXPECT_FALSE(outcome.reported);
        ASSERT_EQ(outcome.failures.size(), 1u);
        EXPECT_EQ(outcome.failures[0], HookFailure{HookFailure::Cause::kTableFull});
    }
    // The same by a writer that has ended: taken back, and the hook works.
    view.leaveEverySlotMidClaim(endedProcessId());
    {
        SubclassHook hook(ownBits);
        const Outcome outcome = pointAndPressEnter(hook);
        EXPECT_TRUE(outcome.failures.empty());
        EXPECT_TRUE(outcome.reported);
    }
    for (hookdll::Slot& slot : view.table->slots) {
        slot.state = 0;
        slot.ownerPid = 0;
    }
}

TEST(Win32SubclassHook, NeverHooksAProgramOfTheOtherBitnessOrOfUnknownBitnessAndSaysWhich) {
    {
        SubclassHook hook(otherBits);
        const Outcome outcome = pointAndPressEnter(hook);
        EXPECT_FALSE(outcome.reported);
        ASSERT_EQ(outcome.failures.size(), 1u);
        EXPECT_EQ(outcome.failures[0],
                  (HookFailure{HookFailure::Cause::kOtherBitness, hookdll::Refusal::kNone,
                               kOtherBits, kOwnBits}));
    }
    {
        SubclassHook hook(ownBits);  // the control: the same window, the same bitness
        const Outcome outcome = pointAndPressEnter(hook);
        EXPECT_TRUE(outcome.failures.empty());
        EXPECT_TRUE(outcome.reported);
    }
    {
        // Pointed again at every tick while nothing is hooked: told each time, asked once.
        gAsked = 0;
        SubclassHook hook(unknownBits);
        std::vector<HookFailure> failures;
        hook.setOnFailure([&](const HookFailure& failure) { failures.push_back(failure); });
        testing::TestWindow window(testing::registerClass("TintwellHookTest"), "box");
        const auto handle =
            static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window.get()));
        for (int tick = 0; tick < 3; ++tick) hook.setHwndParam(handle);
        EXPECT_EQ(failures,
                  std::vector<HookFailure>(3, HookFailure{HookFailure::Cause::kClientHigher}));
        EXPECT_EQ(gAsked, 1);
        // Another window is asked about anew.
        testing::TestWindow other(testing::registerClass("TintwellHookTest"), "other box");
        hook.setHwndParam(static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(other.get())));
        EXPECT_EQ(gAsked, 2);
    }
    {
        SubclassHook hook;  // the system's answer for this very process
        EXPECT_TRUE(pointAndPressEnter(hook).reported);
    }
}

}  // namespace
}  // namespace tintwell::platform::win32
