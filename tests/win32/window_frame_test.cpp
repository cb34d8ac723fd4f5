// Tests of the Win32 WindowFrame and TrayIcon on windows of the test's own thread.
#include <windows.h>

#include <gtest/gtest.h>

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
