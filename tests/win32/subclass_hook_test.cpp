// Tests of the Win32 SubclassHook's own rules: slots left mid-claim are taken back, a window of a
// program of other rights is never hooked and that is told once, and the box makes an answer
// only when it is all for the box and the box still holds what it reported.
#include "platform/win32/subclass_hook.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fake/process_rights.h"
#include "platform/win32/hookdll/hook_table_writer.h"
#include "platform/win32/scoped_handles.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

namespace hookdll = platform::win32::hookdll;

constexpr int kOwnBits = sizeof(void*) * 8;
constexpr int kOtherBits = kOwnBits == 64 ? 32 : 64;
constexpr UINT kEnterKeyData = 0x001C0001;

// The user's hook table, opened (made when missing) as SubclassHook opens it.
struct TableView {
    ScopedSharedMemory shared;
    hookdll::Table* table = nullptr;
    TableView() {
        if (hookdll::openTableForWriting(shared.memory) == Refusal::kNone) {
            table = static_cast<hookdll::Table*>(shared.memory.view);
        }
    }
    // Every slot as a writer with this id left it: odd, naming an owner that ended.
    void leaveEverySlotMidClaim(DWORD writer) {
        for (hookdll::Slot& slot : table->slots) {
            slot.state = writingState(writer);
            slot.ownerPid = static_cast<LONG>(endedOwner);
        }
    }
    DWORD endedOwner = testing::endedProcessId();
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
    hook.setWndMessageX([&](const EnterReport& report) {
        outcome.reported = outcome.reported || report.msg == WM_KEYDOWN;
        return BoxEdits{};
    });
    const auto handle = static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window.get()));
    for (int tick = 0; tick < 3; ++tick) hook.setHwndParam(handle);
    PostMessageW(window.get(), WM_KEYDOWN, VK_RETURN, kEnterKeyData);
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
        SubclassHook hook;
        const Outcome outcome = pointAndPressEnter(hook);
        EXPECT_FALSE(outcome.reported);
        EXPECT_EQ(outcome.failures, std::vector<HookFailure>{{HookFailure::Cause::kTableFull}});
    }
    // The same by a writer that has ended: taken back, and the hook works.
    view.leaveEverySlotMidClaim(testing::endedProcessId());
    {
        SubclassHook hook;
        const Outcome outcome = pointAndPressEnter(hook);
        EXPECT_TRUE(outcome.failures.empty());
        EXPECT_TRUE(outcome.reported);
    }
    for (hookdll::Slot& slot : view.table->slots) {
        slot.state = 0;
        slot.ownerPid = 0;
    }
}

// The hooking rules on the system's own windows: rights that differ are told
// once, however often the hook is pointed at the window, and nothing is
// hooked; the same rights hook.
TEST(Win32SubclassHook, HooksOnlyAProgramOfItsOwnRightsAndTellsOnceWhyNot) {
    const DWORD level = ownIntegrityLevel();
    const struct {
        const char* what;
        std::optional<Rights> client;
        std::vector<HookFailure> told;
    } cases[] = {
        {"the same rights", Rights{kOwnBits, level}, {}},
        {"the other bitness",
         Rights{kOtherBits, level},
         {{HookFailure::Cause::kOtherBitness, Refusal::kNone, kOtherBits, kOwnBits}}},
        {"more rights", Rights{kOwnBits, kLevelAbove}, {{HookFailure::Cause::kClientHigher}}},
        {"fewer rights", Rights{kOwnBits, 0}, {{HookFailure::Cause::kClientLower}}},
        {"not to be looked at", std::nullopt, {{HookFailure::Cause::kClientHidden}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (level == 0 && c.client && c.client->level == 0) continue;  // no levels to differ
        fake::FakeProcessRights rights;
        rights.setOwn({kOwnBits, level});
        rights.set(GetCurrentProcessId(), c.client);
        SubclassHook hook(&rights);
        const Outcome outcome = pointAndPressEnter(hook);
        EXPECT_EQ(outcome.failures, c.told);
        EXPECT_EQ(outcome.reported, c.told.empty());
        EXPECT_EQ(rights.asked().size(), 1u);
    }
    SubclassHook hook;  // the system's answer for this very process
    EXPECT_TRUE(pointAndPressEnter(hook).reported);
}

// A box of this thread with a sibling button and a stranger button, hooked,
// its Enter reported to a handler that answers as a test says.
class Win32HookAnswer : public ::testing::Test {
public:
    testing::TestWindow parent{testing::registerClass("TintwellHookParent"), "parent"};
    testing::TestWindow box{testing::registerClass("TintwellHookBox"), "typed", parent.get()};
    testing::TestWindow button{testing::registerClass("TintwellHookButton", &countPresses), "send",
                               parent.get()};
    testing::TestWindow stranger{testing::registerClass("TintwellHookButton", &countPresses),
                                 "elsewhere"};
    SubclassHook hook;

    static WindowHandle handleOf(const testing::TestWindow& window) {
        return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window.get()));
    }

    // Reports Enter in the box, its key-down answered by answer (run inside
    // the report), its character by nothing; returns once both were handled.
    void enter(const std::function<BoxEdits()>& answer) {
        bool handled = false;
        hook.setWndMessageX([&](const EnterReport& report) {
            if (report.msg != WM_KEYDOWN) {
                handled = true;
                return BoxEdits{};
            }
            return answer();
        });
        hook.setHwndParam(handleOf(box));
        PostMessageW(box.get(), WM_KEYDOWN, VK_RETURN, kEnterKeyData);
        ASSERT_TRUE(testing::pumpUntil([&] { return handled; }, 5.0));
        testing::pumpFor(0.05);
    }

    static LRESULT CALLBACK countPresses(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_LBUTTONDOWN) gPresses.push_back(window);
        if (message == WM_LBUTTONUP) gReleases.push_back(window);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static inline std::vector<HWND> gPresses;
    static inline std::vector<HWND> gReleases;

    void SetUp() override {
        gPresses.clear();
        gReleases.clear();
    }
};

TEST_F(Win32HookAnswer, TheBoxMakesAWholeAnswerForItselfInOrder) {
    enter([&] {
        return BoxEdits{{BoxEdit::Kind::kSetText, handleOf(box), ""},
                        {BoxEdit::Kind::kSetText, handleOf(box), "caf\xE9 faded"},
                        {BoxEdit::Kind::kPress, handleOf(button), ""}};
    });
    EXPECT_EQ(testing::windowText(box.get()), L"caf\u00E9 faded");
    EXPECT_EQ(gPresses, std::vector<HWND>{button.get()});
    EXPECT_EQ(gReleases, std::vector<HWND>{button.get()});
}

TEST_F(Win32HookAnswer, TheBoxMakesNothingOfAnAnswerItMayNotTrust) {
    const struct {
        const char* what;
        std::function<BoxEdits(Win32HookAnswer&)> answer;
        const wchar_t* after;
    } cases[] = {
        {"the box changed while the report was handled",
         [](Win32HookAnswer& t) {
             SetWindowTextW(t.box.get(), L"typed on");
             return BoxEdits{{BoxEdit::Kind::kSetText, handleOf(t.box), "faded"}};
         },
         L"typed on"},
        {"the box changed and changed back",
         [](Win32HookAnswer& t) {
             SetWindowTextW(t.box.get(), L"typed!");
             SetWindowTextW(t.box.get(), L"typed");
             return BoxEdits{{BoxEdit::Kind::kSetText, handleOf(t.box), "faded"}};
         },
         L"faded"},
        {"a write for another window",
         [](Win32HookAnswer& t) {
             return BoxEdits{{BoxEdit::Kind::kSetText, handleOf(t.box), "faded"},
                             {BoxEdit::Kind::kSetText, handleOf(t.button), "faded"}};
         },
         L"typed"},
        {"a press of a button of another window",
         [](Win32HookAnswer& t) {
             return BoxEdits{{BoxEdit::Kind::kSetText, handleOf(t.box), "faded"},
                             {BoxEdit::Kind::kPress, handleOf(t.stranger), ""}};
         },
         L"typed"},
        {"a text too long for an answer",
         [](Win32HookAnswer& t) {
             return BoxEdits{{BoxEdit::Kind::kSetText, handleOf(t.box),
                              std::string(kMostAnswerBytes + 1, 'x')}};
         },
         L"typed"},
        {"more steps than an answer holds",
         [](Win32HookAnswer& t) {
             return BoxEdits(hookdll::kMostSteps + 1,
                             BoxEdit{BoxEdit::Kind::kSetText, handleOf(t.box), "faded"});
         },
         L"typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowTextW(box.get(), L"typed");
        gPresses.clear();
        enter([&] { return c.answer(*this); });
        EXPECT_EQ(testing::windowText(box.get()), c.after);
        if (std::wstring(c.after) != L"faded") {
            EXPECT_TRUE(gPresses.empty());
        }
    }
}

}  // namespace
}  // namespace tintwell::platform::win32
