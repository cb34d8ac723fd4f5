// Extended grapheme clusters by the rules of UAX #29 (see grapheme_clusters.h).
#include "platform/std/grapheme_clusters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "platform/std/grapheme_break_table.h"
#include "platform/std/utf8.h"

namespace tintwell::platform::stdlib {
namespace {

using enum GraphemeBreak;

// What the rules need to know of the text before a place where a cluster
// may end: the property of the code point just before, and the sequences
// that end there.
struct Before {
    GraphemeBreak property = kOther;
    // Extended_Pictographic Extend* ends here.
    bool pictographic = false;
    // Extended_Pictographic Extend* ZWJ ends here (GB11's left side).
    bool pictographicZwj = false;
    // An odd number of Regional_Indicator ends here (GB12, GB13).
    bool oddRegionalIndicators = false;
};

// What is known before the next place once a code point of property p is
// taken after before.
Before Take(const Before& before, GraphemeBreak p) {
    Before next;
    next.property = p;
    next.pictographic = p == kExtendedPictographic || (p == kExtend && before.pictographic);
    next.pictographicZwj = p == kZwj && before.pictographic;
    next.oddRegionalIndicators = p == kRegionalIndicator && !before.oddRegionalIndicators;
    return next;
}

// Whether a cluster ends between the text before and a code point of
// property after: the rules of UAX #29 in their order, the first that
// applies decides.
bool BreaksBefore(const Before& before, GraphemeBreak after) {
    const GraphemeBreak b = before.property;
    if (b == kCR && after == kLF) return false;                          // GB3
    if (b == kControl || b == kCR || b == kLF) return true;              // GB4
    if (after == kControl || after == kCR || after == kLF) return true;  // GB5
    if (b == kL && (after == kL || after == kV || after == kLV || after == kLVT)) {
        return false;  // GB6: Hangul L × (L | V | LV | LVT)
    }
    if ((b == kLV || b == kV) && (after == kV || after == kT)) return false;        // GB7
    if ((b == kLVT || b == kT) && after == kT) return false;                        // GB8
    if (after == kExtend || after == kZwj) return false;                            // GB9
    if (after == kSpacingMark) return false;                                        // GB9a
    if (b == kPrepend) return false;                                                // GB9b
    if (before.pictographicZwj && after == kExtendedPictographic) return false;     // GB11
    if (before.oddRegionalIndicators && after == kRegionalIndicator) return false;  // GB12, GB13
    return true;                                                                    // GB999
}

struct CodePoint {
    GraphemeBreak property;
    std::size_t length;  // in bytes
};

CodePoint CodePointAt(std::string_view text, std::size_t at) {
    const Utf8Step step = decodeUtf8Step(text.substr(at));
    return {graphemeBreakOf(step.character.value_or(U'\uFFFD')), step.length};
}

// For each block of 256 code points, the run its first code point is in: the
// runs a code point of the block can be in are that one up to the next
// block's (most blocks hold a few runs, many just one).
constexpr std::size_t kBlocks = 0x110000 / 256;
constexpr auto kBlockRun = [] {
    using grapheme_table::kRuns;
    std::array<std::uint16_t, kBlocks + 1> run{};
    std::size_t k = 0;
    for (std::size_t block = 0; block < kBlocks; ++block) {
        while (k + 1 < std::size(kRuns) && kRuns[k + 1].first <= block * 256) ++k;
        run[block] = static_cast<std::uint16_t>(k);
    }
    run[kBlocks] = static_cast<std::uint16_t>(std::size(kRuns) - 1);
    return run;
}();
static_assert(std::size(grapheme_table::kRuns) <= 0xFFFF);

}  // namespace

GraphemeBreak graphemeBreakOf(char32_t c) {
    using namespace grapheme_table;
    if (c >= kHangulFirst && c <= kHangulLast) {
        return (c - kHangulFirst) % kHangulFinals == 0 ? kLV : kLVT;
    }
    if (c > 0x10FFFF) return kOther;
    // The last run of the block's that starts at c or before it.
    const Run* const from = kRuns + kBlockRun[c / 256];
    const Run* const to = kRuns + kBlockRun[c / 256 + 1] + 1;
    const Run* const after = std::upper_bound(
        from, to, c, [](char32_t point, const Run& run) { return point < run.first; });
    return std::prev(after)->property;
}

std::size_t nextClusterEnd(std::string_view text, std::size_t from) {
    const auto first = static_cast<unsigned char>(text[from]);
    if (first < 0x80) {
        if (from + 1 == text.size()) return from + 1;
        const auto second = static_cast<unsigned char>(text[from + 1]);
        if (second < 0x80) return from + 1 + (first == '\r' && second == '\n');
    }
    return detail::nextClusterEndByRules(text, from);
}

namespace detail {

std::size_t nextClusterEndByRules(std::string_view text, std::size_t from) {
    const CodePoint first = CodePointAt(text, from);
    Before before = Take(Before{}, first.property);
    std::size_t at = from + first.length;
    while (at < text.size()) {
        const CodePoint next = CodePointAt(text, at);
        if (BreaksBefore(before, next.property)) break;
        before = Take(before, next.property);
        at += next.length;
    }
    return at;
}

}  // namespace detail

}  // namespace tintwell::platform::stdlib
