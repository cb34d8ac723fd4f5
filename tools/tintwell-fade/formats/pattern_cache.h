// A line's patterns, kept per line length: a line's colours depend only on its number of
// characters, so the patterns of a whole line are built once per length, and a line of that
// length is written by copying them and putting its characters into their gaps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The kept patterns of one writer, within a bound on their memory.
template <typename Dialect>
class PatternCache {
public:
    // Most memory the kept patterns take, and most any one line's take.
    static constexpr std::size_t kKeptBytes = 4u << 20;
    static constexpr std::size_t kMaxPatternsBytes = 2u << 20;
    static constexpr std::size_t kMaxKept = 64;

    // The kept patterns of a line length, made now by dialect if they are worth keeping (the
    // least recently used go first); none for a line too long to keep.
    const Patterns* find(std::size_t characters, Dialect& dialect, ColourSpace space,
                         std::span<const fade::ColorRef> colours) {
        ++uses_;
        if (last_ != nullptr && last_->characters == characters) {
            last_->lastUse = uses_;
            return last_;
        }
        for (const auto& kept : kept_) {
            if (kept->characters == characters) {
                kept->lastUse = uses_;
                return last_ = kept.get();
            }
        }
        const auto gaps = static_cast<std::size_t>(dialect.gaps());
        const std::size_t bytes = characters * (dialect.maxPattern() + gaps) + kSlack;
        const std::size_t size = bytes + 4 * (characters * (gaps + 1) + 1);
        if (size > kMaxPatternsBytes) return nullptr;
        while (!kept_.empty() && (kept_.size() >= kMaxKept || keptBytes_ + size > kKeptBytes)) {
            const auto oldest = std::min_element(
                kept_.begin(), kept_.end(),
                [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
            keptBytes_ -= (*oldest)->size();
            if (oldest->get() == last_) last_ = nullptr;
            kept_.erase(oldest);
        }
        auto patterns = std::make_unique<Patterns>();
        patterns->characters = characters;
        patterns->bytes.resize(bytes);
        patterns->cuts.reserve(characters + 1);
        patterns->gaps.reserve(characters * gaps);
        Sink sink(dialect, *patterns);
        FadeInSpace(space, colours, characters, sink);
        patterns->cuts.push_back(static_cast<std::uint32_t>(sink.end()));
        const auto& g = patterns->gaps;
        if (gaps == 1 && characters >= 2) {
            patterns->stride = g[1] - g[0];
            for (std::size_t k = 2; k < characters && patterns->stride != 0; ++k) {
                if (g[k] - g[k - 1] != patterns->stride) patterns->stride = 0;
            }
        }
        if (patterns->stride == 4) {
            patterns->codes.resize(3 * characters + 32);
            for (std::size_t k = 0; k < characters; ++k) {
                std::memcpy(&patterns->codes[3 * k], &patterns->bytes[g[k] - 3], 3);
            }
        }
        patterns->lastUse = uses_;
        keptBytes_ += patterns->size();
        kept_.push_back(std::move(patterns));
        return last_ = kept_.back().get();
    }

private:
    // The colours of a line, written as its patterns.
    class Sink final : public fade::FadeSink {
    public:
        Sink(Dialect& dialect, Patterns& patterns) : dialect_(dialect), patterns_(patterns) {}
        void begin(std::size_t, std::size_t) override {}
        void run(const fade::ColourRun& run) override {
            for (std::size_t k = 0; k < run.count; ++k) {
                patterns_.cuts.push_back(static_cast<std::uint32_t>(at_));
                char* base = patterns_.bytes.data();
                char* end = dialect_.pattern(
                    base + at_, run.red[k], run.green[k], run.blue[k], [&](char* gap) {
                        patterns_.gaps.push_back(static_cast<std::uint32_t>(gap - base));
                        *gap = ' ';
                        return gap + 1;
                    });
                at_ = static_cast<std::size_t>(end - base);
            }
        }
        std::size_t end() const { return at_; }

    private:
        Dialect& dialect_;
        Patterns& patterns_;
        std::size_t at_ = 0;
    };

    std::vector<std::unique_ptr<Patterns>> kept_;
    std::size_t keptBytes_ = 0;
    Patterns* last_ = nullptr;
    std::uint64_t uses_ = 0;
};

}  // namespace tintwell::tools::formats
