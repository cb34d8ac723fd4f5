// Extended grapheme clusters: what a reader sees as one character (a letter with its combining
// marks, an emoji with its modifiers and joiners, a flag, a Hangul syllable in parts, CR LF), by
// the rules of Unicode Standard Annex #29 for the Unicode version of the generated table.
//
// The rules need one property of each code point (grapheme_break_table.h, made from Debian's
// Unicode data by scripts/generate-grapheme-table.py) and a little of what came before: no
// library, so every build has it alike (Linux, both Windows builds, WebAssembly).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tintwell::platform::stdlib {

// A code point's Grapheme_Cluster_Break property (UAX #29, Table 2), with
// Extended_Pictographic (from emoji-data.txt) as a value of its own: no code
// point has both.
enum class GraphemeBreak : std::uint8_t {
    kOther,
    kCR,
    kLF,
    kControl,
    kExtend,
    kZwj,
    kRegionalIndicator,
    kPrepend,
    kSpacingMark,
    kL,
    kV,
    kT,
    kLV,
    kLVT,
    kExtendedPictographic,
};

// The property of a code point (kOther for anything above U+10FFFF).
GraphemeBreak graphemeBreakOf(char32_t c);

// The byte offset where the extended grapheme cluster that starts at byte
// from of text ends: the start of the next one, or text.size(). text is
// UTF-8 (a byte that is not counts as U+FFFD, one per maximal subpart); from
// is a cluster's start, below text.size(): 0, or an offset this returned
// (the rules for flags and emoji sequences look back only to there).
//
// An ASCII byte followed by an ASCII byte or the end is a cluster of its own,
// but CR LF is one: that answer takes two comparisons. Any other character
// costs a decode and a table search for it and for the one after it.
std::size_t nextClusterEnd(std::string_view text, std::size_t from);

namespace detail {

// nextClusterEnd without its answer for ASCII: the rules for every character.
std::size_t nextClusterEndByRules(std::string_view text, std::size_t from);

}  // namespace detail

}  // namespace tintwell::platform::stdlib
