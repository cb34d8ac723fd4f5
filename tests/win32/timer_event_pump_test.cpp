// Tests of the Win32 Timer, EventPump and Clock on the test's own thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/event_pump.h"
#include "platform/win32/timer.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

using testing::TestWindow;

// Handles messages through the pump until done() holds or the safety limit passes.
bool pumpWithEventPump(EventPump& pump, const std::function<bool()>& done,
                       double limitSeconds = 20.0) {
    Clock clock;
    const double end = clock.now() + limitSeconds;
    while (!done()) {
        if (clock.now() >= end) {
            return false;
        }
        pump.waitForEvent(0.05);
        pump.processPending();
    }
    return true;
}

TEST(Win32Timer, TicksArriveOnTheCreatingThreadWhilePumping) {
    Timer timer;
    EventPump pump;
    std::vector<DWORD> tickThreads;
    timer.setOnTick([&] { tickThreads.push_back(GetCurrentThreadId()); });
    timer.setInterval(10);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 10u);

    ASSERT_TRUE(pumpWithEventPump(pump, [&] { return tickThreads.size() >= 3; }));
    for (DWORD thread : tickThreads) {
        EXPECT_EQ(thread, GetCurrentThreadId());
    }
}

TEST(Win32Timer, NoTickUnlessEnabledWithAnInterval) {
    struct Case {
        const char* name;
        std::function<void(Timer&)> setUp;
    };
    const std::vector<Case> cases = {
        {"never enabled", [](Timer& t) { t.setInterval(5); }},
        {"interval 0", [](Timer& t) { t.setEnabled(true); }},
        {"interval set back to 0",
         [](Timer& t) {
             t.setInterval(5);
             t.setEnabled(true);
             t.setInterval(0);
         }},
        {"disabled with a tick already due",
         [](Timer& t) {
             t.setInterval(1);
             t.setEnabled(true);
             Sleep(50);
             t.setEnabled(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        int ticks = 0;
        timer.setOnTick([&] { ++ticks; });
        c.setUp(timer);
        testing::pumpFor(0.2);
        EXPECT_EQ(ticks, 0);
    }
}

TEST(Win32Timer, TicksAgainAfterReEnablingAndStopsWhenDestroyed) {
    int ticks = 0;
    {
        Timer timer(5);
        timer.setOnTick([&] { ++ticks; });
        timer.setEnabled(true);
        timer.setEnabled(false);
        timer.setEnabled(true);
        ASSERT_TRUE(testing::pumpUntil([&] { return ticks >= 2; }));
    }
    const int before = ticks;
    testing::pumpFor(0.1);
    EXPECT_EQ(ticks, before);
}

// A window that counts WM_APP messages and can repost each one it gets.
int gAppMessages = 0;
bool gRepost = false;
EventPump* gNestedPump = nullptr;

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        ++gAppMessages;
        if (gRepost) {
            PostMessageW(window, WM_APP, 0, 0);
        }
        if (gNestedPump != nullptr) {
            EventPump* nested = std::exchange(gNestedPump, nullptr);
            nested->processPending();
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class Win32EventPump : public ::testing::Test {
protected:
    Win32EventPump() : window_(testing::registerClass("Tintwell_Test_Counter", &countingProc), "") {
        gAppMessages = 0;
        gRepost = false;
        gNestedPump = nullptr;
        testing::pumpFor(0.05);
    }
    ~Win32EventPump() override { gRepost = false; }

    TestWindow window_;
    EventPump pump_;
};

TEST_F(Win32EventPump, ProcessPendingHandlesEverythingPendingIncludingNestedPasses) {
    pump_.processPending();  // nothing pending: returns at once
    for (int k = 0; k < 3; ++k) {
        PostMessageW(window_.get(), WM_APP, 0, 0);
    }
    gNestedPump = &pump_;  // the first handler runs a nested pass that takes the other two
    pump_.processPending();
    EXPECT_EQ(gAppMessages, 3);
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, window_.get(), WM_APP, WM_APP, PM_NOREMOVE));
}

TEST_F(Win32EventPump, PassEndsWhileHandlersKeepPostingMessages) {
    gRepost = true;
    PostMessageW(window_.get(), WM_APP, 0, 0);
    pump_.processPending();
    EXPECT_GE(gAppMessages, 1);
    gRepost = false;
    testing::pumpFor(0.05);
}

TEST(Win32EventPumpBudget, CountsTheTicksAcrossTheWrapOfTheTickCount) {
    const struct {
        DWORD start, now;
        bool spent;
    } cases[] = {
        {1000, 1000, false},
        {1000, 1000 + kPassBudgetMs - 1, false},
        {1000, 1000 + kPassBudgetMs, true},
        {0xFFFFFF00u, 0xFFFFFFFFu, true},   // 255 ticks before the wrap
        {0xFFFFFF80u, 0x00000010u, false},  // 144 ticks, across the wrap
        {0xFFFFFF80u, 0x00000100u, true},   // 384 ticks, across the wrap
        {0xFFFFFFFFu, 0x00000000u, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " to " << c.now);
        EXPECT_EQ(passBudgetSpent(c.start, c.now), c.spent);
    }
}

TEST_F(Win32EventPump, QuitIsLeftForTheProgramsOwnLoop) {
    PostMessageW(window_.get(), WM_APP, 0, 0);
    PostQuitMessage(7);
    pump_.processPending();
    EXPECT_EQ(gAppMessages, 1);
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(quit.wParam, 7u);
}

TEST_F(Win32EventPump, WaitForEventEndsWhenAMessageArrives) {
    Clock clock;
    // Waits that must not wait at all.
    for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        pump_.waitForEvent(seconds);
    }

    PostMessageW(window_.get(), WM_APP, 0, 0);
    double start = clock.now();
    pump_.waitForEvent(60.0);
    EXPECT_LT(clock.now() - start, 60.0);  // a message already pending ends the wait
    pump_.processPending();

    const DWORD thread = GetCurrentThreadId();
    std::thread poster([thread] {
        Sleep(100);
        PostThreadMessageW(thread, WM_NULL, 0, 0);
    });
    start = clock.now();
    pump_.waitForEvent(60.0);
    EXPECT_LT(clock.now() - start, 60.0);  // so does one that arrives during it
    poster.join();
    pump_.processPending();
}

TEST(Win32Clock, CountsSecondsAndNeverGoesBack) {
    Clock clock;
    double last = clock.now();
    for (int k = 0; k < 1000; ++k) {
        const double now = clock.now();
        ASSERT_GE(now, last);
        last = now;
    }
    const double before = clock.now();
    Sleep(200);
    const double passed = clock.now() - before;
    // Seconds, not milliseconds or counter units.
    EXPECT_GT(passed, 0.1);
    EXPECT_LT(passed, 20.0);
}

}  // namespace
}  // namespace tintwell::platform::win32
