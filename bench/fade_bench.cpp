// Speed of the fades against a plain copy of as many output units, in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "fade/fade.h"
#include "fade/markup.h"

namespace {

using tintwell::fade::ColorRef;

std::u16string Line(std::int64_t n) {
    std::u16string line;
    for (std::int64_t i = 0; i < n; ++i) line += static_cast<char16_t>(u'a' + i % 26);
    return line;
}

// Baseline: produce a string of the same size as the fade's result by copying.
void BM_CopyOutputSize(benchmark::State& state) {
    const std::u16string source(state.range(0) * (tintwell::fade::kTagLength + 1), u'x');
    for (auto _ : state) {
        std::u16string out;
        out.reserve(source.size());
        out.append(source);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * source.size() * sizeof(char16_t));
}

void BM_FadeLine2(benchmark::State& state) {
    const std::u16string line = Line(state.range(0));
    for (auto _ : state) {
        auto out = tintwell::fade::FadeLine2(0x0000FF, 0xFF0000, line);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * line.size() * 21 * sizeof(char16_t));
}

void BM_FadeLine8(benchmark::State& state) {
    const std::u16string line = Line(state.range(0));
    const ColorRef c[] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00,
                          0xFF8000, 0xFF0000, 0xFF0080, 0xFFFFFF};
    for (auto _ : state) {
        auto out = tintwell::fade::FadeLine8(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], line);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * line.size() * 21 * sizeof(char16_t));
}

BENCHMARK(BM_CopyOutputSize)->Arg(80)->Arg(1000)->Arg(32767);
BENCHMARK(BM_FadeLine2)->Arg(80)->Arg(1000)->Arg(32767);
BENCHMARK(BM_FadeLine8)->Arg(80)->Arg(1000)->Arg(32767);

}  // namespace

BENCHMARK_MAIN();
