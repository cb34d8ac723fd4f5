// Tests of the Win32 modal services (colour chooser, file dialogs, popup menu), closed by a timer
// of the test.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/win32/colour_chooser.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/text.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

using testing::ModalCloser;
using testing::TestWindow;

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kMenuClass[] = L"#32768";

void press(HWND dialog, int button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

class Win32Dialogs : public ::testing::Test {
protected:
    Win32Dialogs()
        : owner_(testing::registerClass("Tintwell_Test_Main"), "Tintwell", nullptr,
                 WS_POPUP | WS_VISIBLE) {}
    TestWindow owner_;
};

TEST_F(Win32Dialogs, ColourChooserOpensAtTheInitialColourAndCancelKeepsIt) {
    ColourChooser chooser(owner_.get());
    {
        ModalCloser closer(kDialogClass, [](HWND dialog) { press(dialog, IDCANCEL); });
        EXPECT_EQ(chooser.chooseColour(0xFF336699), 0xFF336699u);
        EXPECT_TRUE(closer.acted());
    }
    {
        // OK without a change gives the colour it opened at, without the top byte.
        ModalCloser closer(kDialogClass, [](HWND dialog) { press(dialog, IDOK); });
        EXPECT_EQ(chooser.chooseColour(0xFF336699), 0x00336699u);
        EXPECT_TRUE(closer.acted());
    }
}

// Types a name into a file dialog's name box and presses its OK button.
void chooseName(HWND dialog, const wchar_t* name) {
    for (int box : {cmb13, edt1}) {
        if (HWND control = GetDlgItem(dialog, box); control != nullptr) {
            SetWindowTextW(control, name);
        }
    }
    press(dialog, IDOK);
}

TEST_F(Win32Dialogs, FileDialogsStartInTheFolderAndGiveTheNameAsTyped) {
    testing::TempFolder folder;
    const std::u16string initial = toU16(folder.path());
    const std::u16string filter = u"fades (*.fad)|*.fad|";
    FileDialog dialog(owner_.get());
    {
        ModalCloser closer(kDialogClass, [](HWND d) { press(d, IDCANCEL); });
        EXPECT_EQ(dialog.showSave(initial, filter), u"");
        EXPECT_TRUE(closer.acted());
    }
    {
        ModalCloser closer(kDialogClass, [](HWND d) { press(d, IDCANCEL); });
        EXPECT_EQ(dialog.showOpen(initial, filter), u"");
        EXPECT_TRUE(closer.acted());
    }
    {
        // A name without extension is given back without one.
        ModalCloser closer(kDialogClass, [](HWND d) { chooseName(d, L"my palette"); });
        EXPECT_EQ(dialog.showSave(initial, filter), initial + u"my palette");
        EXPECT_TRUE(closer.acted());
    }
    {
        const HANDLE file = CreateFileW((folder.path() + L"blue.fad").c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        CloseHandle(file);
        ModalCloser closer(kDialogClass, [](HWND d) { chooseName(d, L"blue.fad"); });
        EXPECT_EQ(dialog.showOpen(initial, filter), initial + u"blue.fad");
        EXPECT_TRUE(closer.acted());
    }
}

TEST(Win32FileDialogFilter, BarsBecomeZerosEndingInTwo) {
    using namespace std::string_literals;
    EXPECT_EQ(dialogFilter(u"fades (*.fad)|*.fad|"), L"fades (*.fad)\0*.fad\0\0"s);
    EXPECT_EQ(dialogFilter(u"a|*.a|b|*.b"), L"a\0*.a\0b\0*.b\0\0"s);
    EXPECT_EQ(dialogFilter(u""), L""s);
}

// What the menu showed: its captions and check marks.
struct MenuSeen {
    std::wstring captions;
    std::wstring checks;
};

MenuSeen readMenu(HWND menuWindow) {
    MenuSeen seen;
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        wchar_t caption[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(k), caption, 64, MF_BYPOSITION);
        seen.captions += caption;
        seen.captions += L'|';
        seen.checks +=
            (GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION) & MF_CHECKED) ? L'x' : L'-';
    }
    return seen;
}

TEST_F(Win32Dialogs, PopupMenuShowsTheItemsAndGivesTheChosenIndex) {
    PopupMenu popup(owner_.get());
    const std::array<PopupMenuItem, 2> items = {PopupMenuItem{u"chat auto on", true},
                                                PopupMenuItem{u"i.m auto on", false}};
    MenuSeen seen;
    {
        // Down twice goes to the second item; Enter chooses it.
        ModalCloser closer(kMenuClass, [&](HWND menu) {
            seen = readMenu(menu);
            for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
                PostMessageW(menu, WM_KEYDOWN, key, 0);
            }
        });
        EXPECT_EQ(popup.showAtPointer(items), std::optional<std::size_t>(1));
        EXPECT_TRUE(closer.acted());
    }
    EXPECT_EQ(seen.captions, L"chat auto on|i.m auto on|");
    EXPECT_EQ(seen.checks, L"x-");
    {
        ModalCloser closer(kMenuClass, [](HWND) { EndMenu(); });
        EXPECT_EQ(popup.showAtPointer(items), std::nullopt);
        EXPECT_TRUE(closer.acted());
    }
    EXPECT_EQ(PopupMenu(nullptr).showAtPointer(items), std::nullopt);
    EXPECT_EQ(popup.showAtPointer({}), std::nullopt);
}

}  // namespace
}  // namespace tintwell::platform::win32
