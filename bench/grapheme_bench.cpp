// Cost per character of finding grapheme clusters, beside stepping over code points alone (the
// command's unit today) in the same run: ASCII, mixed-script and emoji-sequence lines.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/std/grapheme_clusters.h"
#include "platform/std/utf8.h"

namespace {

namespace unicode = tintwell::platform::stdlib;

enum Shape { kAscii, kMixed, kEmoji };

// 80-character lines, about 256 KB of them (they stay in the cache, as the
// command's lines do): printable ASCII; ASCII mixed with accented Latin, CJK
// and emoji as bench/command_speed.py writes them; or emoji with skin tones,
// ZWJ sequences and flags among letters with combining marks.
std::vector<std::string> Lines(Shape shape, std::size_t& characters) {
    std::vector<std::u16string> alphabet;
    for (char16_t c = 0x20; c < 0x7F; ++c) alphabet.push_back(std::u16string(1, c));
    if (shape == kMixed) {
        for (int k = 0; k < 3; ++k) {
            for (char16_t c : std::u16string(u"éèàüöçñÅØß")) alphabet.push_back({c});
        }
        for (char16_t c = 0x4E00; c < 0x4E40; ++c) alphabet.push_back({c});
        for (char16_t low = 0xDE00; low < 0xDE20; ++low) alphabet.push_back({0xD83D, low});
    }
    if (shape == kEmoji) {
        alphabet = {u"e\u0301",
                    u"a\u0308",
                    u"\U0001F44D\U0001F3FD",
                    u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
                    u"\U0001F1EB\U0001F1F7",
                    u"\u2764\uFE0F",
                    u"x",
                    u" "};
    }
    std::mt19937 random(3);
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    characters = 0;
    while (bytes < 256 * 1024) {
        std::u16string line;
        for (int i = 0; i < 80; ++i) line += alphabet[random() % alphabet.size()];
        lines.push_back(unicode::encodeUtf8(line));
        bytes += lines.back().size();
        for (char c : lines.back()) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return lines;
}

template <typename Step>
void Run(benchmark::State& state, Step step) {
    std::size_t characters = 0;
    const auto lines = Lines(static_cast<Shape>(state.range(0)), characters);
    for (auto _ : state) {
        for (const auto& line : lines) {
            std::size_t units = 0;
            for (std::size_t at = 0; at < line.size(); at = step(line, at)) ++units;
            benchmark::DoNotOptimize(units);
        }
    }
    // Items are code points: the time per item is the cost per character.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * characters));
}

// The baseline: one code point at a time by its lead byte.
void BM_CodePoints(benchmark::State& state) {
    Run(state, [](const std::string& line, std::size_t at) {
        return at + unicode::utf8SequenceLength(static_cast<unsigned char>(line[at]));
    });
}
void BM_Clusters(benchmark::State& state) { Run(state, unicode::nextClusterEnd); }
void BM_ClustersByRules(benchmark::State& state) {
    Run(state, unicode::detail::nextClusterEndByRules);
}

void Shapes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("shape")->Arg(kAscii)->Arg(kMixed)->Arg(kEmoji);
}

}  // namespace

BENCHMARK(BM_CodePoints)->Apply(Shapes);
BENCHMARK(BM_Clusters)->Apply(Shapes);
BENCHMARK(BM_ClustersByRules)->Apply(Shapes);
BENCHMARK_MAIN();
