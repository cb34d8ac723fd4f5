// Tests of the hooking rules every hook follows, over fakes of the process rights and the hook
// installer: who is hooked, who is not even tried, and that each window is decided once.
#include "platform/std/hook_attacher.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/fake/hook_installer.h"
#include "platform/fake/process_rights.h"

namespace tintwell::platform::stdlib {
namespace {

using Cause = HookFailure::Cause;
using Install = fake::FakeHookInstaller::Install;

constexpr WindowHandle kBox = 0x1234;
constexpr WindowHandle kOtherBox = 0x5678;
constexpr std::uint32_t kThread = 7;
constexpr std::uint32_t kClient = 4242;

class HookAttacherTest : public ::testing::Test {
protected:
    fake::FakeProcessRights rights;
    fake::FakeHookInstaller installer;
    HookAttacher attacher{rights, installer};

    HookAttacherTest() {
        installer.setOwner(kBox, {kThread, kClient});
        installer.setOwner(kOtherBox, {kThread, kClient});
    }

    // Points the hook at window at every one of ticks ticks; every failure told.
    std::vector<HookFailure> ticks(WindowHandle window, int ticks) {
        std::vector<HookFailure> told;
        for (int n = 0; n < ticks; ++n) {
            if (const auto failure = attacher.attach(window)) told.push_back(*failure);
        }
        return told;
    }
};

// The cases of rights: this program's and the client's. Only equal levels and
// bitness hook; every other case is told once and never tried.
TEST_F(HookAttacherTest, HooksOnlyAProgramOfTheSameLevelAndBitness) {
    const struct {
        const char* what;
        Rights own;
        std::optional<Rights> client;  // nullopt: cannot be looked at
        std::optional<Cause> told;     // nullopt: hooked
    } cases[] = {
        {"both normal", {64, kLevelMedium}, Rights{64, kLevelMedium}, std::nullopt},
        {"both elevated", {64, kLevelHigh}, Rights{64, kLevelHigh}, std::nullopt},
        {"Windows XP: no levels", {32, 0}, Rights{32, 0}, std::nullopt},
        {"the client elevated", {64, kLevelMedium}, Rights{64, kLevelHigh}, Cause::kClientHigher},
        {"the client's token hidden",
         {64, kLevelMedium},
         Rights{64, kLevelAbove},
         Cause::kClientHigher},
        {"Tintwell elevated", {64, kLevelHigh}, Rights{64, kLevelMedium}, Cause::kClientLower},
        {"Tintwell elevated, the client low",
         {64, kLevelHigh},
         Rights{64, kLevelLow},
         Cause::kClientLower},
        {"the client cannot be looked at", {64, kLevelMedium}, std::nullopt, Cause::kClientHidden},
        {"the client's bitness unknown",
         {64, kLevelMedium},
         Rights{0, kLevelMedium},
         Cause::kClientHidden},
        {"a 32-bit client", {64, kLevelMedium}, Rights{32, kLevelMedium}, Cause::kOtherBitness},
        {"elevated and 32-bit", {64, kLevelMedium}, Rights{32, kLevelHigh}, Cause::kClientHigher},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakeProcessRights caseRights;
        fake::FakeHookInstaller caseInstaller;
        caseInstaller.setOwner(kBox, {kThread, kClient});
        caseRights.setOwn(c.own);
        caseRights.set(kClient, c.client);
        HookAttacher caseAttacher(caseRights, caseInstaller);

        std::vector<HookFailure> told;
        for (int tick = 0; tick < 5; ++tick) {
            if (const auto failure = caseAttacher.attach(kBox)) told.push_back(*failure);
        }

        EXPECT_EQ(caseAttacher.hooked(), !c.told);
        if (c.told) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].cause, *c.told);
            EXPECT_TRUE(caseInstaller.installs().empty());  // not even tried
        } else {
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(caseInstaller.installs(), (std::vector<Install>{{kBox, kThread}}));
        }
        EXPECT_EQ(caseRights.asked(), std::vector<std::uint32_t>{kClient});  // asked once
    }
}

TEST_F(HookAttacherTest, AnotherBitnessIsToldWithBoth) {
    rights.set(kClient, Rights{32, kLevelMedium});
    const std::vector<HookFailure> told = ticks(kBox, 3);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].clientBits, 32);
    EXPECT_EQ(told[0].ownBits, 64);
}

// A hook the system refuses, for any reason, is told with the error and not
// tried again at every tick; another window is tried anew, and the same
// window again once its program is another.
TEST_F(HookAttacherTest, ARefusedHookIsToldOnceAndRememberedPerWindow) {
    installer.failWith(5);
    std::vector<HookFailure> told = ticks(kBox, 10);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].cause, Cause::kHookRefused);
    EXPECT_EQ(told[0].error, 5u);
    EXPECT_EQ(installer.installs().size(), 1u);
    EXPECT_FALSE(attacher.hooked());

    // Another window: tried (and told) once; back to the first: remembered.
    EXPECT_EQ(ticks(kOtherBox, 3).size(), 1u);
    EXPECT_TRUE(ticks(kBox, 3).empty());
    EXPECT_EQ(installer.installs().size(), 2u);

    // The client restarted: the same handle, another process; now it works.
    installer.failWith(0);
    installer.setOwner(kBox, {kThread, kClient + 1});
    EXPECT_TRUE(ticks(kBox, 3).empty());
    EXPECT_TRUE(attacher.hooked());
    EXPECT_EQ(installer.installs().size(), 3u);
}

TEST_F(HookAttacherTest, TheSameWindowKeepsItsHookAndAnotherMovesIt) {
    EXPECT_TRUE(ticks(kBox, 5).empty());
    EXPECT_EQ(installer.installs().size(), 1u);
    EXPECT_EQ(installer.removals(), 0);

    EXPECT_TRUE(ticks(kOtherBox, 1).empty());
    EXPECT_EQ(installer.removals(), 1);
    EXPECT_EQ(installer.installs().back(), (Install{kOtherBox, kThread}));

    EXPECT_TRUE(ticks(0, 2).empty());
    EXPECT_EQ(installer.removals(), 2);
    EXPECT_FALSE(attacher.hooked());
    EXPECT_FALSE(installer.set());

    // A window that is gone is nothing to hook, and nothing to tell.
    installer.setGone(kBox);
    EXPECT_TRUE(ticks(kBox, 2).empty());
    EXPECT_EQ(installer.installs().size(), 2u);
}

TEST_F(HookAttacherTest, RemembersAtMostSoManyWindows) {
    rights.set(kClient, std::nullopt);
    for (WindowHandle w = 1; w <= HookAttacher::kMostRemembered + 1; ++w) {
        installer.setOwner(w, {kThread, kClient});
        EXPECT_EQ(ticks(w, 2).size(), 1u);
    }
    // The oldest was forgotten: told again.
    EXPECT_EQ(ticks(1, 1).size(), 1u);
    EXPECT_TRUE(ticks(HookAttacher::kMostRemembered + 1, 1).empty());
}

}  // namespace
}  // namespace tintwell::platform::stdlib
