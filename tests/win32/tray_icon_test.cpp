// Tests of the Win32 TrayIcon's keyboard choice and balloon, with the real notification area.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/tray_icon.h"

namespace tintwell::platform::win32 {
namespace {

// The icon chosen from the keyboard, or with the mouse and then Enter, runs
// the double-click's handler; the NIN_SELECT the shell sends right after a
// click's release does not (a single click does nothing, as before).
TEST(Win32TrayIcon, AKeyboardChoiceRunsTheDoubleClicksHandler) {
    TrayIcon tray(LoadIcon(nullptr, IDI_APPLICATION), u"Tintwell test icon");
    int chosen = 0;
    tray.setOnDoubleClick([&] { ++chosen; });
    tray.setShown(true);
    ASSERT_TRUE(tray.inTray());
    const auto notify = [&](UINT event) {
        SendMessageW(tray.window(), kTrayCallbackMessage, 1, event);
    };
    notify(NIN_KEYSELECT);
    EXPECT_EQ(chosen, 1);
    // A click: down, up, and the shell's NIN_SELECT after it (a move of the pointer between).
    for (const UINT event : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, NIN_SELECT}) notify(event);
    EXPECT_EQ(chosen, 1);
    notify(NIN_SELECT);  // then Enter on the icon the click selected
    EXPECT_EQ(chosen, 2);
    // A double-click runs it once, not again for the NIN_SELECT after its release.
    for (const UINT event :
         {WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT, WM_LBUTTONDBLCLK, WM_LBUTTONUP, NIN_SELECT}) {
        notify(event);
    }
    EXPECT_EQ(chosen, 3);
    // Balloon notifications choose nothing.
    for (const UINT event : {NIN_BALLOONSHOW, NIN_BALLOONHIDE, NIN_BALLOONTIMEOUT}) notify(event);
    EXPECT_EQ(chosen, 3);
}

// The balloon goes through the real Shell_NotifyIconW while the icon is in
// the notification area, and not without it.
TEST(Win32TrayIcon, ShowsABalloonOnlyWhileInTheTray) {
    TrayIcon tray(LoadIcon(nullptr, IDI_APPLICATION), u"Tintwell test icon");
    EXPECT_FALSE(tray.showBalloon(u"Title", u"Text"));
    tray.setShown(true);
    ASSERT_TRUE(tray.inTray());
    // Texts longer than the structure holds are cut, not refused.
    EXPECT_TRUE(tray.showBalloon(std::u16string(100, u'T'), std::u16string(400, u'x')));
    EXPECT_TRUE(tray.showBalloon(u"Tintwell is still running", u"It keeps fading your lines."));
    tray.setShown(false);
    EXPECT_FALSE(tray.showBalloon(u"Title", u"Text"));
}

}  // namespace
}  // namespace tintwell::platform::win32
