// A line's patterns, kept per line length: a line's colours depend only on its number of
// characters, so the patterns of a whole line are built once per length, and a line of that
// length is written by copying them and putting its characters into their gaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fade/fade.h"
#include "tools/tintwell-fade/colour_space.h"

namespace tintwell::tools::formats {

// Bytes every copy of a stretch of patterns may read and write beyond its end.
inline constexpr std::size_t kSlack = 64;

// The patterns of the characters of one line length, with gaps where the characters go:
// character i's pattern is bytes[cuts[i], cuts[i + 1]), and its gaps are at
// gaps[i * g .. i * g + g - 1] (g gaps per character), each holding a space.
struct Patterns {
    std::size_t characters = 0;
    std::vector<char> bytes;  // kSlack more than the patterns need
    std::vector<std::uint32_t> cuts;
    std::vector<std::uint32_t> gaps;
    std::uint32_t stride = 0;  // the distance of every gap from the one before, if it is one
    // With a stride of 4 (mIRC's codes): the 3 bytes before each gap, one character after
    // another, and room for 32 bytes read beyond (ExpandCodes).
    std::vector<char> codes;
    std::uint64_t lastUse = 0;

    std::size_t size() const {
        return bytes.capacity() + 4 * (cuts.capacity() + gaps.capacity()) + codes.capacity() +
               sizeof(*this);
    }
};

// The kept patterns of one writer, within a bound on their memory: the least recently used go
// first (pattern_cache.cpp).
class KeptPatterns {
public:
    // Most memory the kept patterns take, and most any one line's take.
    static constexpr std::size_t kKeptBytes = 4u << 20;
    static constexpr std::size_t kMaxPatternsBytes = 2u << 20;
    static constexpr std::size_t kMaxKept = 64;

    // The kept patterns of a line length, now used last; or none.
    Patterns* find(std::size_t characters);
    // New patterns of a line length to be filled, kept; none when they would take more than
    // kMaxPatternsBytes (size, before they are filled).
    Patterns* add(std::size_t characters, std::size_t size);
    // Patterns filled up to end: their gaps' stride, their codes, their memory.
    void filled(Patterns& patterns, std::size_t end);

private:
    std::vector<std::unique_ptr<Patterns>> kept_;
    std::size_t keptBytes_ = 0;
    Patterns* last_ = nullptr;
    std::uint64_t uses_ = 0;
};

// The patterns of a line of that many characters, kept or made now by dialect; none for a line
// too long to keep.
template <typename Dialect>
const Patterns* FindPatterns(KeptPatterns& kept, std::size_t characters, Dialect& dialect,
                             ColourSpace space, std::span<const fade::ColorRef> colours) {
    if (Patterns* found = kept.find(characters)) return found;
    const auto gaps = static_cast<std::size_t>(dialect.gaps());
    const std::size_t bytes = characters * (dialect.maxPattern() + gaps) + kSlack;
    Patterns* patterns = kept.add(characters, bytes + 4 * (characters * (gaps + 1) + 1));
    if (patterns == nullptr) return nullptr;
    patterns->bytes.resize(bytes);
    patterns->cuts.reserve(characters + 1);
    patterns->gaps.reserve(characters * gaps);
    // The colours of the line, written as its patterns, a space in each gap.
    class Sink final : public fade::FadeSink {
    public:
        Sink(Dialect& dialect, Patterns& patterns) : dialect_(dialect), patterns_(patterns) {}
        void begin(std::size_t, std::size_t) override {}
        void run(const fade::ColourRun& run) override {
            for (std::size_t k = 0; k < run.count; ++k) {
                patterns_.cuts.push_back(static_cast<std::uint32_t>(at));
                char* base = patterns_.bytes.data();
                char* end = dialect_.pattern(
                    base + at, run.red[k], run.green[k], run.blue[k], [&](char* gap) {
                        patterns_.gaps.push_back(static_cast<std::uint32_t>(gap - base));
                        *gap = ' ';
                        return gap + 1;
                    });
                at = static_cast<std::size_t>(end - base);
            }
        }
        std::size_t at = 0;

    private:
        Dialect& dialect_;
        Patterns& patterns_;
    } sink(dialect, *patterns);
    FadeInSpace(space, colours, characters, sink);
    kept.filled(*patterns, sink.at);
    return patterns;
}

}  // namespace tintwell::tools::formats
