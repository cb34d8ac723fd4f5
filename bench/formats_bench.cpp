// Speed of the formats' writers, fast and reference, on ASCII and mixed-script lines in memory.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/std/utf8.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/formats/formats.h"
#include "tools/tintwell-fade/utf8.h"

namespace {

namespace tools = tintwell::tools;

// About 1 MB of lines of `characters` characters: printable ASCII, or mixed with accented Latin,
// CJK and emoji as bench/command_speed.py writes them (each about a fifth of the characters).
std::vector<std::string> Lines(bool mixed, std::int64_t characters) {
    std::vector<std::u16string> alphabet;
    for (char16_t c = 0x20; c < 0x7F; ++c) alphabet.push_back(std::u16string(1, c));
    if (mixed) {
        for (int k = 0; k < 3; ++k) {
            for (char16_t c : std::u16string(u"éèàüöçñÅØß"))
                alphabet.push_back(std::u16string(1, c));
        }
        for (char16_t c = 0x4E00; c < 0x4E40; ++c) alphabet.push_back(std::u16string(1, c));
        for (char16_t c = 0xDE00; c < 0xDE20; ++c) alphabet.push_back(std::u16string{0xD83D, c});
    }
    std::mt19937 random(3);
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    while (bytes < (1u << 20) || lines.empty()) {
        std::u16string line;
        for (std::int64_t i = 0; i < characters; ++i) line += alphabet[random() % alphabet.size()];
        lines.push_back(tintwell::platform::stdlib::encodeUtf8(line));
        bytes += lines.back().size();
    }
    return lines;
}

class Discard final : public tools::ByteOutput {
public:
    bool write(std::string_view, std::error_code&) override { return true; }
};

// Arguments: the format's row in the table, mixed (0 or 1), characters a line, reference (0, 1).
void BM_Write(benchmark::State& state) {
    const tools::FormatRow& row = tools::FormatTable()[static_cast<std::size_t>(state.range(0))];
    const auto lines = Lines(state.range(1) != 0, state.range(2));
    std::vector<std::size_t> counts;
    for (const auto& line : lines) counts.push_back(*tools::CountUtf8(line));
    Discard discard;
    tools::OutputBuffer out(discard);
    tools::FormatSettings settings;
    settings.colorTerm = "truecolor";
    settings.writing = state.range(3) != 0 ? tools::Writing::kReference : tools::Writing::kFast;
    const tintwell::fade::ColorRef colours[] = {0x0000FF, 0xFF0000};
    const auto writer = tools::MakeFormatWriter(row, colours, out, settings);
    std::int64_t characters = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < lines.size(); ++k) writer->fadeLine({lines[k], counts[k]});
        characters += static_cast<std::int64_t>(lines.size()) * state.range(2);
    }
    state.SetLabel(std::string(row.name));
    state.SetItemsProcessed(characters);
}

void Shapes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t format = 0; format < static_cast<std::int64_t>(tools::FormatTable().size());
         ++format) {
        for (const std::int64_t mixed : {0, 1}) {
            for (const std::int64_t characters : {80, 32767}) {
                benchmark->Args({format, mixed, characters, 0});
            }
        }
        benchmark->Args({format, 1, 80, 1});  // the reference writer
    }
}

}  // namespace

BENCHMARK(BM_Write)->Apply(Shapes);

BENCHMARK_MAIN();
