// Tests of the command's colour words: the named colours and the "did you mean" suggestions.
#include "tools/tintwell-fade/colours.h"

#include <gtest/gtest.h>

namespace tintwell::tools {
namespace {

TEST(Colours, SuggestsOnlyCloseNames) {
    const std::vector<std::string_view> names = {"green", "grey", "red", "rebeccapurple"};
    const struct {
        const char* word;
        const char* suggestion;  // nullptr: none
    } cases[] = {
        {"grean", "green"}, {"GREEN", "green"}, {"gery", "grey"},  // a swap is one edit
        {"rd", "red"},      {"bleu", nullptr},  {"rebbecapurple", "rebeccapurple"},
        {"xyzzy", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto closest = ClosestName(c.word, names);
        if (c.suggestion == nullptr) {
            EXPECT_FALSE(closest) << *closest;
        } else {
            ASSERT_TRUE(closest);
            EXPECT_EQ(*closest, c.suggestion);
        }
    }
}

TEST(Colours, NamesAreCaseBlindAndHexNeedsAllDigits) {
    EXPECT_EQ(std::get<fade::ColorRef>(ParseColour("DarkOrange")), 0x008CFFu);
    EXPECT_EQ(std::get<fade::ColorRef>(ParseColour("grey")), 0x808080u);
    EXPECT_EQ(std::get<fade::ColorRef>(ParseColour("#AbC")), 0xCCBBAAu);
    for (const char* bad : {"", "#", "#12", "#1234", "12345", "1234567", "abc", "#red", "red!"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(std::holds_alternative<ColourProblem>(ParseColour(bad)));
    }
}

}  // namespace
}  // namespace tintwell::tools
