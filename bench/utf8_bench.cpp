// Speed of the command's UTF-8 check and count, each way, on ASCII and mixed-script lines.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "tools/tintwell-fade/utf8.h"

namespace {

namespace tools = tintwell::tools;

// Lines of state.range(1) characters, about 256 KB of them in all (they stay
// in the cache, as the command's lines do): printable ASCII only, or mixed
// with accented Latin, CJK and emoji (a fifth of the characters each), as
// bench/command_speed.py writes them.
std::vector<std::string> Lines(bool mixed, std::int64_t characters) {
    std::u16string alphabet;
    for (char16_t c = 0x20; c < 0x7F; ++c) alphabet += c;
    if (mixed) {
        for (int k = 0; k < 3; ++k) {
            for (char16_t c : std::u16string(u"éèàüöçñÅØß")) alphabet += c;
        }
        for (char16_t c = 0x4E00; c < 0x4E40; ++c) alphabet += c;
    }
    std::mt19937 random(3);
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    while (bytes < 256 * 1024 || lines.empty()) {
        std::u16string line;
        for (std::int64_t i = 0; i < characters; ++i) {
            const std::size_t pick = random() % (alphabet.size() + (mixed ? 0x20 : 0));
            if (pick < alphabet.size()) {
                line += alphabet[pick];
            } else {  // U+1F600.. (emoji): a surrogate pair
                line += static_cast<char16_t>(0xD83D);
                line += static_cast<char16_t>(0xDE00 + (pick - alphabet.size()));
            }
        }
        lines.push_back(tintwell::platform::stdlib::encodeUtf8(line));
        bytes += lines.back().size();
    }
    return lines;
}

template <typename Count>
void Run(benchmark::State& state, Count count) {
    const auto lines = Lines(state.range(0) != 0, state.range(1));
    std::size_t bytes = 0;
    for (const auto& line : lines) bytes += line.size();
    for (auto _ : state) {
        for (const auto& line : lines) benchmark::DoNotOptimize(count(line));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Arguments: mixed (0 or 1), characters a line.
void BM_CountUtf8(benchmark::State& state) {
    Run(state, [](const std::string& line) { return tools::CountUtf8(line); });
}
void BM_CountUtf8By16(benchmark::State& state) {
    Run(state, [](const std::string& line) { return tools::detail::CountUtf8By16(line); });
}
#ifdef TINTWELL_UTF8_AVX2
void BM_CountUtf8Avx2(benchmark::State& state) {
    if (!tools::detail::Avx2Usable()) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    Run(state, [](const std::string& line) { return tools::detail::CountUtf8Avx2(line); });
}
#endif

void Shapes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({0, 80})->Args({1, 8})->Args({1, 20})->Args({1, 80})->Args({1, 32767});
}

}  // namespace

BENCHMARK(BM_CountUtf8)->Apply(Shapes);
BENCHMARK(BM_CountUtf8By16)->Apply(Shapes);
#ifdef TINTWELL_UTF8_AVX2
BENCHMARK(BM_CountUtf8Avx2)->Apply(Shapes);
#endif

BENCHMARK_MAIN();
