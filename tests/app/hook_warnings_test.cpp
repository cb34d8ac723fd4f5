// Tests of what the user is told when hooking cannot work: once per cause, in words that name the
// cause and what to do, while the program goes on as it would.
#include "app/hook_warnings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/tintwell_app.h"
#include "platform/fake/chat_client.h"
#include "platform/fake/notices.h"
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
    EXPECT_FALSE(sub1.deliver({static_cast<std::int32_t>(room.input), 0x100, 13, 0, 0, 0, 0}));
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
        {{HookFailure::Cause::kClientHigher},
         u"the chat client runs with more rights than Tintwell",
         u"Start both the same way"},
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

}  // namespace
}  // namespace tintwell::app
