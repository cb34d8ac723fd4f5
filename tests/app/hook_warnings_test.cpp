// Tests of what the user is told when hooking cannot work: once per cause, in words that name the
// cause and what to do, while the program goes on as it would.
#include "app/hook_warnings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/tintwell_app.h"
#include "platform/fake/chat_client.h"
#include "platform/fake/hook_installer.h"
#include "platform/fake/notices.h"
#include "platform/fake/process_rights.h"
#include "platform/std/hook_attacher.h"
#include "tests/app/program_fakes.h"

namespace tintwell::app {
namespace {

using Id = form::ControlId;
using platform::HookFailure;
using platform::Refusal;

// The whole program on fakes, with the warnings bound as the entry point binds them.
class Warned : public testing::Test, protected ProgramFakes {
protected:
    platform::fake::FakeNotices notices;
    platform::fake::FakeChatClient client{windows};
    TintwellApp program{services()};
    HookWarnings warnings{{&sub1, &sub2, &sub3}, notices};

    void failAll(const std::optional<HookFailure>& failure) {
        for (auto* hook : {&sub1, &sub2, &sub3}) hook->failWith(failure);
    }
    std::vector<std::u16string> texts() const {
        std::vector<std::u16string> all;
        for (const auto& notice : notices.told) {
            EXPECT_EQ(notice.title, u"Tintwell");
            all.push_back(notice.text);
        }
        return all;
    }
};

bool says(const std::u16string& text, const std::u16string& words) {
    return text.find(words) != std::u16string::npos;
}

TEST_F(Warned, A64BitTintwellBesideA32BitClientHooksNothingAndNamesTheZipOnce) {
    const auto room = client.openChatRoom();
    failAll(HookFailure{HookFailure::Cause::kOtherBitness, Refusal::kNone, 32, 64});
    program.load();
    program.click(Id::Label1);  // "on"
    for (int n = 0; n < 5; ++n) ASSERT_TRUE(timer1.tick());

    // The switch works as it always does: "off" shown, the timer on, the hook pointed every tick.
    EXPECT_EQ(program.form().Label1.caption, u"off");
    EXPECT_EQ(sub1.hwndParam(), room.input);
    EXPECT_FALSE(sub1.attached());
    windows.setText(room.input, "hello");
    EXPECT_FALSE(sub1.deliver(room.input, 0x100));
    client.pressEnter(room);
    EXPECT_EQ(client.sent(room.window), std::vector<std::string>{"hello"});

    ASSERT_EQ(texts().size(), 1u);
    EXPECT_TRUE(says(texts()[0],
                     u"the chat client is a 32-bit program and this Tintwell is the "
                     u"64-bit one"));
    EXPECT_TRUE(says(texts()[0], u"Take the win32 zip"));

    // Off and on again, in the same run: nothing new to tell.
    program.click(Id::Label1);
    program.click(Id::Label1);
    ASSERT_TRUE(timer1.tick());
    EXPECT_EQ(notices.told.size(), 1u);
}

TEST_F(Warned, EachCauseIsToldOnceInWordsThatNameItAndWhatToDo) {
    const struct {
        HookFailure failure;
        std::u16string cause;
        std::u16string remedy;
    } cases[] = {
        {{HookFailure::Cause::kDllMissing},
         u"tintwell-hook.dll is missing: it must be in the same folder as tintwell.exe",
         u"copy that zip's tintwell-hook.dll into the folder of tintwell.exe"},
        {{HookFailure::Cause::kDllRefused},
         u"would not load the tintwell-hook.dll beside tintwell.exe",
         u"or unpack the whole zip into a new folder"},
        {{HookFailure::Cause::kOtherBitness, Refusal::kNone, 64, 32},
         u"the chat client is a 64-bit program",
         u"Take the win64 zip"},
        {{HookFailure::Cause::kTable, Refusal::kCannotMake},
         u"could not be made",
         u"start it again"},
        {{HookFailure::Cause::kTableFull},
         u"every slot of the table it shares with the chat client is taken by other running "
         u"Tintwells",
         u"End them"},
        {{HookFailure::Cause::kClientHidden},
         u"Windows does not let it look at the chat client",
         u"Start the chat client and Tintwell the same way"},
        {{HookFailure::Cause::kClientHigher},
         u"the chat client runs as administrator and Tintwell does not",
         u"Start Tintwell as administrator too"},
        {{HookFailure::Cause::kClientLower},
         u"Tintwell runs as administrator and the chat client does not",
         u"without \"Run as administrator\""},
        {{HookFailure::Cause::kHookRefused, Refusal::kNone, 0, 0, 1428},
         u"Windows would not let it watch the chat client's input box (error 1428)",
         u"start it again"},
        {{HookFailure::Cause::kTable, Refusal::kOtherObject},
         u"is held by an object of another kind",
         u"End the program that holds the name"},
        {{HookFailure::Cause::kTable, Refusal::kForeignOwner},
         u"belongs to someone else",
         u"End the program that holds the name"},
        {{HookFailure::Cause::kTable, Refusal::kOpenToOthers},
         u"other users may open",
         u"End the program that holds the name"},
        {{HookFailure::Cause::kTable, Refusal::kLowerIntegrity},
         u"fewer rights",
         u"End the program that holds the name"},
        {{HookFailure::Cause::kTable, Refusal::kNotMemory},
         u"is not the shared memory",
         u"End the program that holds the name"},
    };
    const auto room = client.openChatRoom();
    program.click(Id::Label1);
    std::size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cause.begin(), c.cause.end()));
        failAll(c.failure);
        ASSERT_TRUE(timer1.tick());  // three hooks fail
        ASSERT_TRUE(timer1.tick());  // and again
        ASSERT_EQ(notices.told.size(), ++expected);
        const std::u16string text = notices.told.back().text;
        EXPECT_TRUE(says(text, u"Tintwell cannot fade the lines you type in the chat client"));
        EXPECT_TRUE(says(text, c.cause)) << std::string(text.begin(), text.end());
        EXPECT_TRUE(says(text, c.remedy));
    }
    // Hooking that works again tells nothing more.
    failAll(std::nullopt);
    ASSERT_TRUE(timer1.tick());
    EXPECT_TRUE(sub1.attached());
    EXPECT_EQ(notices.told.size(), expected);
    (void)room;
}

// The three hooks decide by the rights of Tintwell and of the chat client,
// both faked: a client with more rights, or fewer, gets one notice and no
// hook attempt at the next tick; both elevated, the hooks are set.
struct RightsCase {
    const char* what;
    std::uint32_t own;
    std::uint32_t client;
    const char16_t* told;  // empty: hooked, nothing told
};

class RightsWarned : public Warned, public testing::WithParamInterface<RightsCase> {
protected:
    platform::fake::FakeProcessRights rights;
    platform::fake::FakeHookInstaller installers[3];
    platform::stdlib::HookAttacher attachers[3] = {
        {rights, installers[0]}, {rights, installers[1]}, {rights, installers[2]}};

    RightsWarned() {
        sub1.useAttacher(attachers[0]);
        sub2.useAttacher(attachers[1]);
        sub3.useAttacher(attachers[2]);
    }
};

TEST_P(RightsWarned, RightsThatDifferAreToldOnceAndNeverTriedWhileEqualOnesHook) {
    const RightsCase& c = GetParam();
    rights.setOwn({64, c.own});
    rights.others = {64, c.client};
    client.openChatRoom();
    client.openInstantMessage();
    program.click(Id::Label1);  // "on"

    ASSERT_TRUE(timer1.tick());
    const std::size_t toldAtFirstTick = notices.told.size();
    for (int n = 0; n < 5; ++n) ASSERT_TRUE(timer1.tick());

    std::size_t installs = 0;
    for (const auto& installer : installers) installs += installer.installs().size();
    const std::u16string told = c.told;
    if (told.empty()) {
        EXPECT_TRUE(notices.told.empty());
        EXPECT_EQ(installs, 3u);  // each hook set once, on its box
        EXPECT_TRUE(sub1.attached() && sub2.attached() && sub3.attached());
    } else {
        // Told at the first tick, once (the same cause from three hooks), never tried.
        EXPECT_EQ(toldAtFirstTick, 1u);
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_TRUE(says(texts()[0], told)) << std::string(texts()[0].begin(), texts()[0].end());
        EXPECT_EQ(installs, 0u);
        EXPECT_FALSE(sub1.attached() || sub2.attached() || sub3.attached());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Elevation, RightsWarned,
    testing::Values(RightsCase{"client elevated", platform::kLevelMedium, platform::kLevelHigh,
                               u"Start Tintwell as administrator too"},
                    RightsCase{"Tintwell elevated", platform::kLevelHigh, platform::kLevelMedium,
                               u"Tintwell runs as administrator and the chat client does not"},
                    RightsCase{"both elevated", platform::kLevelHigh, platform::kLevelHigh, u""},
                    RightsCase{"neither", platform::kLevelMedium, platform::kLevelMedium, u""}),
    [](const testing::TestParamInfo<RightsCase>& info) {
        std::string name = info.param.what;
        std::erase(name, ' ');
        return name;
    });

}  // namespace
}  // namespace tintwell::app
