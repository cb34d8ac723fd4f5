// Tests of the Win32 WindowFrame and TrayIcon on windows of the test's own thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/tray_icon.h"
#include "platform/win32/window_frame.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

using testing::TestWindow;

TEST(Win32WindowFrame, PinsOnTopInPlaceAndHidesAndShows) {
    TestWindow window(testing::registerClass("Tintwell_Test_Main"), "Tintwell", nullptr,
                      WS_POPUP | WS_VISIBLE);
    WindowFrame frame(window.get());
    RECT before{};
    GetWindowRect(window.get(), &before);

    frame.pinOnTop();
    EXPECT_NE(GetWindowLongPtrW(window.get(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    RECT after{};
    GetWindowRect(window.get(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));

    ASSERT_TRUE(frame.visible());
    frame.setVisible(false);
    EXPECT_FALSE(frame.visible());
    EXPECT_FALSE(IsWindowVisible(window.get()));
    frame.setVisible(true);
    EXPECT_TRUE(frame.visible());
    GetWindowRect(window.get(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_NE(GetWindowLongPtrW(window.get(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

// A window whose right or middle press begins the frame's drag, as the main
// window's surface does, and that records the left button's messages.
WindowFrame* gFrame = nullptr;
int gDragsEnded = 0;
std::vector<UINT> gLeftMessages;
bool gRescued = false;

LRESULT CALLBACK dragProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (gFrame != nullptr) {
                gFrame->beginDrag();
                ++gDragsEnded;
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            gLeftMessages.push_back(message);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Ends a move that would otherwise wait for the left button (Escape ends the
// system's move too), so that a failing test does not hang.
void CALLBACK rescue(HWND window, UINT, UINT_PTR, DWORD) {
    gRescued = true;
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
}

void sendMouse(DWORD flags, POINT at = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    if (flags & MOUSEEVENTF_MOVE) {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        flags |= MOUSEEVENTF_ABSOLUTE;
        input.mi.dx = static_cast<LONG>((at.x * 65535 + (width - 1) / 2) / (width - 1));
        input.mi.dy = static_cast<LONG>((at.y * 65535 + (height - 1) / 2) / (height - 1));
    }
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

POINT cursor() {
    POINT at{};
    GetCursorPos(&at);
    return at;
}

TEST(Win32WindowFrame, ADragWithTheRightOrMiddleButtonEndsWhenThatButtonComesUp) {
    const struct {
        const char* name;
        DWORD down, up;
    } cases[] = {
        {"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
        {"middle", MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow window(testing::registerClass("Tintwell_Test_Drag", &dragProc), "drag", nullptr,
                          WS_POPUP | WS_VISIBLE);
        WindowFrame frame(window.get());
        frame.pinOnTop();
        gFrame = &frame;
        gDragsEnded = 0;
        gLeftMessages.clear();
        gRescued = false;
        RECT start{};
        GetWindowRect(window.get(), &start);
        const POINT grip{start.left + 50, start.top + 40};
        sendMouse(MOUSEEVENTF_MOVE, grip);
        ASSERT_TRUE(testing::pumpUntil([&] { return cursor().x == grip.x; }));
        const UINT_PTR timer = SetTimer(window.get(), 1, 8000, &rescue);

        // Pressed, dragged by (30, 20), released: the move ends with the release.
        sendMouse(c.down);
        sendMouse(MOUSEEVENTF_MOVE, POINT{grip.x + 15, grip.y + 10});
        sendMouse(MOUSEEVENTF_MOVE, POINT{grip.x + 30, grip.y + 20});
        sendMouse(c.up);
        EXPECT_TRUE(testing::pumpUntil([&] { return gDragsEnded == 1; }));
        EXPECT_FALSE(gRescued);
        const POINT dropped = cursor();
        RECT moved{};
        GetWindowRect(window.get(), &moved);
        EXPECT_EQ(moved.left - start.left, dropped.x - grip.x);
        EXPECT_EQ(moved.top - start.top, dropped.y - grip.y);
        EXPECT_NE(moved.left, start.left);

        // The window stays put while the pointer moves on, and a left click
        // on it is a click again, not the end of a move.
        sendMouse(MOUSEEVENTF_MOVE, POINT{dropped.x + 20, dropped.y + 10});
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        sendMouse(MOUSEEVENTF_LEFTUP);
        EXPECT_TRUE(testing::pumpUntil([&] { return gLeftMessages.size() == 2; }, 5.0));
        EXPECT_EQ(gLeftMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
        RECT after{};
        GetWindowRect(window.get(), &after);
        EXPECT_TRUE(EqualRect(&moved, &after));

        KillTimer(window.get(), timer);
        testing::pumpUntil([&] { return gDragsEnded == 1; });
        gFrame = nullptr;
    }
}

TEST(Win32TrayIcon, ShowsRemovesAndReportsDoubleClicks) {
    TrayIcon tray(LoadIcon(nullptr, IDI_APPLICATION), u"Tintwell test icon");
    int doubleClicks = 0;
    tray.setOnDoubleClick([&] { ++doubleClicks; });
    ASSERT_NE(tray.window(), nullptr);
    EXPECT_FALSE(tray.shown());
    EXPECT_FALSE(tray.inTray());

    tray.setShown(true);
    EXPECT_TRUE(tray.shown());
    EXPECT_TRUE(tray.inTray());
    tray.setShown(true);  // no second icon
    EXPECT_TRUE(tray.inTray());

    // Only a double-click with the left button counts.
    for (const UINT mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDBLCLK, WM_MOUSEMOVE}) {
        SendMessageW(tray.window(), kTrayCallbackMessage, 1, mouse);
    }
    EXPECT_EQ(doubleClicks, 0);
    SendMessageW(tray.window(), kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_EQ(doubleClicks, 1);

    // Explorer started again: the shown icon comes back.
    SendMessageW(tray.window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(tray.inTray());

    tray.setShown(false);
    EXPECT_FALSE(tray.shown());
    EXPECT_FALSE(tray.inTray());
    SendMessageW(tray.window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_FALSE(tray.inTray());
}

}  // namespace
}  // namespace tintwell::platform::win32
