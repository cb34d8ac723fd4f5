// Tests of the Win32 WindowOps against a window tree of this process, including a window whose
// thread hangs.
#include "platform/win32/window_ops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/conversions.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

using testing::TestWindow;

// A frame "Tintwell_Test_Frame" holding, in z-order, a "RichCntl" log, a
// "Test_Button" and a "RichCntl" input box.
class Win32WindowOps : public ::testing::Test {
protected:
    Win32WindowOps()
        : frame_(testing::registerClass("Tintwell_Test_Frame"), "Frame"),
          log_(testing::registerClass("RichCntl"), "log", frame_.get()),
          button_(testing::registerClass("Test_Button"), "Send", frame_.get()),
          input_("RichCntl", "", frame_.get()),
          other_("Tintwell_Test_Frame", "Other") {
        // New windows go to one end or the other depending on the system: fix the order.
        for (HWND child : {log_.get(), button_.get(), input_.get()}) {
            SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        SetWindowPos(frame_.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    static WindowHandle handle(const TestWindow& window) { return toWindowHandle(window.get()); }

    WindowOps ops_;
    TestWindow frame_, log_, button_, input_, other_;
};

TEST_F(Win32WindowOps, FindWindowComparesClassIgnoringCaseOnly) {
    EXPECT_EQ(ops_.findWindow("Tintwell_Test_Frame"), handle(frame_));
    EXPECT_EQ(ops_.findWindow("TINTWELL_test_frame"), handle(frame_));
    EXPECT_EQ(ops_.findWindow("Tintwell_Test_Fram"), 0u);
    // Child windows are not top-level windows.
    EXPECT_EQ(ops_.findWindow("Test_Button"), 0u);
}

TEST_F(Win32WindowOps, FindChildWindowWalksTheChainAfterAChild) {
    struct Case {
        const char* name;
        WindowHandle parent;
        WindowHandle after;
        std::string className;
        WindowHandle expected;
    };
    const std::vector<Case> cases = {
        {"first match", handle(frame_), 0, "richcntl", handle(log_)},
        {"after the first, past a child of another class", handle(frame_), handle(log_), "RICHCNTL",
         handle(input_)},
        {"after the last match", handle(frame_), handle(input_), "RichCntl", 0},
        {"other class", handle(frame_), 0, "test_button", handle(button_)},
        {"no such class", handle(frame_), 0, "Static", 0},
        {"after a window that is no child", handle(frame_), handle(other_), "RichCntl", 0},
        {"no parent searches nothing", 0, 0, "Tintwell_Test_Frame", 0},
        {"dead parent", 0x7FFFFFF0u, 0, "RichCntl", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ops_.findChildWindow(c.parent, c.after, c.className), c.expected);
    }
}

TEST_F(Win32WindowOps, TextComesBackAsAnsiBytes) {
    SetWindowTextA(input_.get(), "hello caf\xE9");
    EXPECT_EQ(ops_.sendGetTextLength(handle(input_)), 10);

    std::vector<char> whole(11, 'x');
    EXPECT_EQ(ops_.sendGetText(handle(input_), whole), 10);
    EXPECT_EQ(std::string(whole.data(), 11), std::string("hello caf\xE9\0", 11));

    std::vector<char> small(4, 'x');
    EXPECT_EQ(ops_.sendGetText(handle(input_), small), 3);
    EXPECT_EQ(std::string(small.data(), 4), std::string("hel\0", 4));

    SetWindowTextA(input_.get(), "");
    EXPECT_EQ(ops_.sendGetTextLength(handle(input_)), 0);
}

TEST_F(Win32WindowOps, NoWindowAndDeadWindowReadAsNothing) {
    WindowHandle dead = 0;
    {
        TestWindow gone("RichCntl", "gone", frame_.get());
        dead = toWindowHandle(gone.get());
    }
    for (const WindowHandle window : {WindowHandle{0}, dead}) {
        SCOPED_TRACE(window);
        EXPECT_EQ(ops_.sendGetTextLength(window), 0);
        char buffer[8] = "keep";
        EXPECT_EQ(ops_.sendGetText(window, buffer), 0);
        EXPECT_STREQ(buffer, "keep");
    }
    // A dead window has no children to find.
    EXPECT_EQ(ops_.findChildWindow(dead, 0, "RichCntl"), 0u);
}

// A test's helper thread and its events, ended however the test leaves (an
// ASSERT returns early): every event is set, which lets the thread finish,
// the thread joined, then the events closed.
class ThreadAndEvents {
public:
    explicit ThreadAndEvents(int count) {
        for (int n = 0; n < count; ++n)
            events_.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    ThreadAndEvents(const ThreadAndEvents&) = delete;
    ThreadAndEvents& operator=(const ThreadAndEvents&) = delete;
    ~ThreadAndEvents() {
        for (HANDLE event : events_) SetEvent(event);
        if (thread_.joinable()) thread_.join();
        for (HANDLE event : events_) CloseHandle(event);
    }

    HANDLE operator[](std::size_t n) const { return events_.at(n); }
    template <typename Body>
    void start(Body body) {
        thread_ = std::thread(std::move(body));
    }

private:
    std::vector<HANDLE> events_;
    std::thread thread_;
};

TEST(Win32WindowOpsHung, WindowOfAThreadThatStoppedAnsweringReadsAsNoWindow) {
    std::atomic<HWND> hung{nullptr};
    ThreadAndEvents owner(2);
    const HANDLE ready = owner[0];
    const HANDLE release = owner[1];
    // The thread makes its window and then never handles a message again;
    // its window goes when the thread ends.
    owner.start([&hung, ready, release] {
        hung = CreateWindowExA(0, testing::registerClass("Tintwell_Test_Frame"), "hello", WS_POPUP,
                               0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetEvent(ready);
        WaitForSingleObject(release, INFINITE);
    });
    WaitForSingleObject(ready, INFINITE);
    ASSERT_NE(hung.load(), nullptr);

    WindowOps ops;
    const WindowHandle window = toWindowHandle(hung.load());
    EXPECT_EQ(ops.findWindow("Tintwell_Test_Frame"), window);  // finding needs no answer
    EXPECT_EQ(ops.sendGetTextLength(window), 0);
    // Outlives the thread, which never reads its messages after this.
    static char buffer[8] = "keep";
    EXPECT_EQ(ops.sendGetText(window, buffer), 0);
    EXPECT_STREQ(buffer, "keep");
}

}  // namespace
}  // namespace tintwell::platform::win32
