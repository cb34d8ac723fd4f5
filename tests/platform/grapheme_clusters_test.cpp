// Tests of the grapheme cluster rules: every line of Unicode's own test file, the answer for ASCII
// held to the rules, and the clusters a chat line holds.
#include "platform/std/grapheme_clusters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/std/grapheme_break_table.h"
#include "platform/std/utf8.h"

namespace tintwell::platform::stdlib {
namespace {

// The cluster ends nextClusterEnd gives, walking text from its start.
std::vector<std::size_t> Ends(std::string_view text,
                              std::size_t (*next)(std::string_view, std::size_t) = nextClusterEnd) {
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = next(text, at);
        if (end <= at || end > text.size()) {
            ADD_FAILURE() << "no progress at " << at;
            break;
        }
        ends.push_back(at = end);
    }
    return ends;
}

std::string Utf8Of(char32_t c) {
    std::string bytes;
    appendCodePoint(c, bytes);
    return bytes;
}

// GraphemeBreakTest.txt: each line a sequence of code points in hexadecimal
// with "÷" where a cluster ends and "×" where it does not, for the Unicode
// version the table was made from (Debian's unicode-data).
TEST(GraphemeClusters, EveryLineOfUnicodesTestFile) {
    const std::filesystem::path file =
        std::filesystem::path(TINTWELL_UNICODE_DATA) / "auxiliary/GraphemeBreakTest.txt";
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << file << " is missing: install Debian's unicode-data";
    }
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    ASSERT_NE(line.find(std::string("-") + grapheme_table::kUnicodeVersion + ".txt"),
              std::string::npos)
        << "the test file is of another Unicode version than the table: " << line
        << " (regenerate the table, and check the rules against that version's UAX #29)";
    std::size_t lines = 0;
    while (std::getline(in, line)) {
        const std::string cases = line.substr(0, line.find('#'));
        if (cases.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream words(cases);
        std::string word, text;
        std::vector<std::size_t> ends;
        while (words >> word) {
            if (word == "\xC3\xB7") {  // ÷: a cluster ends here
                if (!text.empty()) ends.push_back(text.size());
            } else if (word != "\xC3\x97") {  // ×: no end here; else a code point
                text += Utf8Of(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
            }
        }
        SCOPED_TRACE(line);
        EXPECT_EQ(Ends(text), ends);
        EXPECT_EQ(Ends(text, detail::nextClusterEndByRules), ends);
        ++lines;
    }
    EXPECT_GT(lines, 600u);  // Unicode 15.0's file has 602
}

// The answer for ASCII (every byte its own cluster but CR LF) is the rules'
// answer for every pair of ASCII bytes, at the end of the text and before a
// character that joins the one before (U+0301 COMBINING ACUTE ACCENT, U+200D
// ZERO WIDTH JOINER, U+0903 a spacing mark) or does not.
TEST(GraphemeClusters, AsciiAnswerIsTheRulesAnswer) {
    const std::string after[] = {"", "\xCC\x81", "\xE2\x80\x8D", "\xE0\xA4\x83", "\xC3\xA9"};
    for (int first = 0; first < 0x80; ++first) {
        for (int second = -1; second < 0x80; ++second) {
            for (const std::string& tail : after) {
                std::string text(1, static_cast<char>(first));
                if (second >= 0) text += static_cast<char>(second);
                text += tail;
                SCOPED_TRACE(::testing::PrintToString(text));
                ASSERT_EQ(nextClusterEnd(text, 0), detail::nextClusterEndByRules(text, 0));
                if (second >= 0) {
                    ASSERT_EQ(nextClusterEnd(text, 1), detail::nextClusterEndByRules(text, 1));
                }
            }
        }
    }
    // What that answer is: one byte, CR LF two, an accent joins its letter.
    EXPECT_EQ(Ends("ab\r\n\n\r"), (std::vector<std::size_t>{1, 2, 4, 5, 6}));
    EXPECT_EQ(Ends("e\xCC\x81x"), (std::vector<std::size_t>{3, 4}));
}

// What a user sees as one character is one cluster.
TEST(GraphemeClusters, WhatAChatLineHolds) {
    const struct {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> clusters;
    } cases[] = {
        {"letters with combining marks", u"e\u0301a\u0308\u0323", {u"e\u0301", u"a\u0308\u0323"}},
        {"a family: people joined by ZWJ",
         u"\U0001F468\u200D\U0001F469\u200D\U0001F467!",
         {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", u"!"}},
        {"a thumb with a skin tone", u"\U0001F44D\U0001F3FD", {u"\U0001F44D\U0001F3FD"}},
        {"a heart with its emoji form", u"\u2764\uFE0F", {u"\u2764\uFE0F"}},
        {"flags: indicators in pairs",
         u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EC",
         {u"\U0001F1EB\U0001F1F7", u"\U0001F1E9\U0001F1EA", u"\U0001F1EC"}},
        {"a Hangul syllable in parts",
         u"\u1100\u1161\u11A8\uAC00",
         {u"\u1100\u1161\u11A8", u"\uAC00"}},
        {"a ZWJ after a letter joins no emoji after it",
         u"a\u200D\U0001F469",
         {u"a\u200D", u"\U0001F469"}},
        {"CJK", u"\u4E2D\u6587", {u"\u4E2D", u"\u6587"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = encodeUtf8(c.text);
        std::vector<std::size_t> ends;
        std::size_t at = 0;
        for (const std::u16string& cluster : c.clusters)
            ends.push_back(at += encodeUtf8(cluster).size());
        EXPECT_EQ(Ends(text), ends);
    }
}

// Bytes that are not UTF-8 count as U+FFFD (Other), one per maximal subpart:
// a mark after one still joins it, and the walk always gets on.
TEST(GraphemeClusters, BytesThatAreNotUtf8) {
    EXPECT_EQ(Ends("\xFF\xCC\x81\xE2\x82"), (std::vector<std::size_t>{3, 5}));
    EXPECT_EQ(Ends("\x80\x80"), (std::vector<std::size_t>{1, 2}));
}

// Every code point's property as Unicode's data files give it (the table,
// the search narrowed to a block, and the Hangul rule, all at once).
TEST(GraphemeClusters, EveryCodePointAsTheDataFilesHaveIt) {
    const std::filesystem::path data(TINTWELL_UNICODE_DATA);
    const std::filesystem::path files[] = {data / "auxiliary/GraphemeBreakProperty.txt",
                                           data / "emoji/emoji-data.txt"};
    for (const auto& file : files) {
        if (!std::filesystem::exists(file)) {
            GTEST_SKIP() << file << " is missing: install Debian's unicode-data";
        }
    }
    const std::pair<std::string_view, GraphemeBreak> kNames[] = {
        {"CR", GraphemeBreak::kCR},
        {"LF", GraphemeBreak::kLF},
        {"Control", GraphemeBreak::kControl},
        {"Extend", GraphemeBreak::kExtend},
        {"ZWJ", GraphemeBreak::kZwj},
        {"Regional_Indicator", GraphemeBreak::kRegionalIndicator},
        {"Prepend", GraphemeBreak::kPrepend},
        {"SpacingMark", GraphemeBreak::kSpacingMark},
        {"L", GraphemeBreak::kL},
        {"V", GraphemeBreak::kV},
        {"T", GraphemeBreak::kT},
        {"LV", GraphemeBreak::kLV},
        {"LVT", GraphemeBreak::kLVT},
        {"Extended_Pictographic", GraphemeBreak::kExtendedPictographic},
    };
    std::vector<GraphemeBreak> expected(0x110000, GraphemeBreak::kOther);
    for (const auto& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            line = line.substr(0, line.find('#'));
            const std::size_t semicolon = line.find(';');
            if (semicolon == std::string::npos) continue;
            std::istringstream value(line.substr(semicolon + 1));
            std::string name;
            value >> name;
            const auto known = std::find_if(std::begin(kNames), std::end(kNames),
                                            [&](const auto& entry) { return entry.first == name; });
            if (known == std::end(kNames)) continue;  // emoji-data.txt's other properties
            const std::size_t dots = line.find("..");
            const unsigned long first = std::stoul(line, nullptr, 16);
            const unsigned long last =
                dots < semicolon ? std::stoul(line.substr(dots + 2), nullptr, 16) : first;
            for (unsigned long c = first; c <= last; ++c) expected[c] = known->second;
        }
    }
    for (char32_t c = 0; c < 0x110000; ++c) {
        ASSERT_EQ(graphemeBreakOf(c), expected[c]) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(GraphemeClusters, PropertiesAtTheTablesEdges) {
    const struct {
        char32_t c;
        GraphemeBreak property;
    } cases[] = {
        {0x0000, GraphemeBreak::kControl},
        {0x000A, GraphemeBreak::kLF},
        {0x000D, GraphemeBreak::kCR},
        {0x0020, GraphemeBreak::kOther},
        {0x00A9, GraphemeBreak::kExtendedPictographic},
        {0x0300, GraphemeBreak::kExtend},
        {0x200D, GraphemeBreak::kZwj},
        {0x0600, GraphemeBreak::kPrepend},
        {0x0903, GraphemeBreak::kSpacingMark},
        {0x1100, GraphemeBreak::kL},
        {0x1160, GraphemeBreak::kV},
        {0x11A8, GraphemeBreak::kT},
        {0xABFF, GraphemeBreak::kOther},
        {0xAC00, GraphemeBreak::kLV},
        {0xAC01, GraphemeBreak::kLVT},
        {0xAC1C, GraphemeBreak::kLV},
        {0xD7A3, GraphemeBreak::kLVT},
        {0xD7A4, GraphemeBreak::kOther},
        {0x1F1E6, GraphemeBreak::kRegionalIndicator},
        {0x1F600, GraphemeBreak::kExtendedPictographic},
        {0xE0001, GraphemeBreak::kControl},
        {0xE0100, GraphemeBreak::kExtend},
        {0x10FFFF, GraphemeBreak::kOther},
        {0x110000, GraphemeBreak::kOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(graphemeBreakOf(c.c), c.property);
    }
}

}  // namespace
}  // namespace tintwell::platform::stdlib
