// Tests of the handle owners: each handle freed exactly once, selections undone.
#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tintwell::platform::win32 {
namespace {

// Handles are small numbers; freeing one records it.
std::vector<int> gFreed;

struct CountedTraits {
    using Handle = int;
    static constexpr Handle empty() noexcept { return 0; }
    static void free(Handle handle) noexcept { gFreed.push_back(handle); }
};
using Counted = UniqueHandle<CountedTraits>;

TEST(Win32UniqueHandle, FreesEachHandleOnceWhateverHappensToTheOwner) {
    gFreed.clear();
    {
        Counted a(1);
        a.reset(2);  // a swap: the new one is held, the old one freed
        EXPECT_EQ(gFreed, std::vector<int>{1});
        a.reset(2);  // the same handle again is not freed
        EXPECT_EQ(gFreed, std::vector<int>{1});

        Counted b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), 2);
        Counted c(3);
        c = std::move(b);  // c's own handle goes, b's moves in
        EXPECT_EQ(gFreed, (std::vector<int>{1, 3}));
        EXPECT_EQ(c.get(), 2);

        Counted d(4);
        EXPECT_EQ(d.release(), 4);  // given up, never freed
        EXPECT_FALSE(d);
        Counted empty;
        empty.reset();
    }
    EXPECT_EQ(gFreed, (std::vector<int>{1, 3, 2}));
}

TEST(Win32UniqueHandle, GdiObjectsSwapAndGoAway) {
    UniqueFont font(static_cast<HFONT>(
        CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma")));
    ASSERT_TRUE(font);
    const HFONT first = font.get();
    font = UniqueFont(
        CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    ASSERT_TRUE(font);
    // The first font is gone: the system no longer knows the handle.
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(GetObjectType(font.get()), static_cast<DWORD>(OBJ_FONT));
}

TEST(Win32SelectedObject, PutsBackWhatTheDcHeldBefore) {
    const WindowDc screen(nullptr);
    const UniqueDc dc(CreateCompatibleDC(screen.get()));
    ASSERT_TRUE(dc);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_FONT);
    const UniqueFont font(static_cast<HFONT>(
        CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma")));
    const UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 8, 8));
    {
        const SelectedObject selectedFont(dc.get(), font.get());
        const SelectedObject selectedBitmap(dc.get(), bitmap.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), original);
    EXPECT_NE(GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
}

}  // namespace
}  // namespace tintwell::platform::win32
