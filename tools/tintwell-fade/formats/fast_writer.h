// The fast writer: a line written from the patterns kept for its length (pattern_cache.h), its
// characters put into their gaps a block of text at a time. Lines too long to keep, and --whole,
// are left to the reference writer it is built on, which it must match byte for byte.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "tools/tintwell-fade/formats/mixed_text.h"
#include "tools/tintwell-fade/formats/pattern_cache.h"
#include "tools/tintwell-fade/formats/reference_writer.h"
#include "tools/tintwell-fade/formats/scanners.h"

namespace tintwell::tools::formats {

template <typename Dialect>
class FastWriter final : public ReferenceWriter<Dialect> {
public:
    FastWriter(Dialect dialect, std::span<const fade::ColorRef> colours, ColourSpace space,
               OutputBuffer& out)
        : ReferenceWriter<Dialect>(std::move(dialect), colours, space, out) {
        // At least one, for a template that writes nothing.
        perCharacter_ = 1 + dialect_.maxPattern() +
                        static_cast<std::size_t>(dialect_.gaps()) *
                            std::max(Dialect::kMaxCharacter, std::size_t{4});
        // Characters written at one reserve of the output buffer.
        chunk_ = std::max<std::size_t>(1, (OutputBuffer::kCapacity / 2 - kSlack) / perCharacter_);
    }

    void fadeLine(TextLine line) override {
        if (const Patterns* patterns = cache_.find(line.characters, dialect_, space_, colours_)) {
            writeLine(*patterns, line);
        } else {
            ReferenceWriter<Dialect>::fadeLine(line);
        }
    }

private:
    using ReferenceWriter<Dialect>::dialect_;
    using ReferenceWriter<Dialect>::colours_;
    using ReferenceWriter<Dialect>::space_;
    using ReferenceWriter<Dialect>::out_;
    using Mixed = MixedText<Dialect::plain, Dialect::kEscapesC1>;

    // Copies n bytes from: at most a pattern's (the stretch between two gaps, or after the last,
    // is never longer); in one move of a fixed size when that is short.
    char* copy(char* p, const char* from, std::size_t n) const {
        assert(n <= dialect_.maxPattern());
        if (dialect_.maxPattern() <= 16) {
            std::memcpy(p, from, 16);
        } else if (dialect_.maxPattern() <= 32) {
            std::memcpy(p, from, 32);
        } else if (dialect_.maxPattern() <= kSlack) {
            std::memcpy(p, from, kSlack);
        } else {
            std::memcpy(p, from, n);
        }
        return p + n;
    }

    // A line from the kept patterns of its length, framed, written in chunks of at most chunk_
    // characters. A line of ASCII is written in stretches of bytes the format writes as they
    // are, and the characters between them escaped; any other line from its characters' starts.
    void writeLine(const Patterns& patterns, TextLine line) {
        const std::string_view start = dialect_.lineStart();
        const std::string_view end = dialect_.lineEnd();
        // A template without {char} writes no character: the patterns alone.
        const bool ascii = line.utf8.size() == line.characters || dialect_.gaps() == 0;
        Mixed mixed;
        if (!ascii) mixed.start(line.utf8);
        std::uint32_t at = 0;
        for (std::size_t first = 0; first < line.characters || first == 0; first += chunk_) {
            const std::size_t last = std::min(first + chunk_, line.characters);
            char* p =
                out_.reserve((last - first) * perCharacter_ + kSlack + start.size() + end.size());
            if (first == 0) p = Put(p, start);
            if (ascii) {
                p = writeAscii(patterns, line, first, last, p, at);
            } else if (!Dialect::kOneGap) {
                p = writeMixedGaps(patterns, mixed, first, last, p, at);
            } else if (patterns.stride != 0) {
                p = writeMixed<true>(patterns, mixed, first, last, p, at);
            } else {
                p = writeMixed<false>(patterns, mixed, first, last, p, at);
            }
            if (last == line.characters) {
                p = copy(p, patterns.bytes.data() + at, patterns.cuts[last] - at);
                p = Put(p, end);
            }
            out_.commit(p);
            if (last == line.characters) break;
        }
    }

    // Characters first..last of an ASCII line; at is where the patterns not yet written start.
    char* writeAscii(const Patterns& patterns, TextLine line, std::size_t first, std::size_t last,
                     char* p, std::uint32_t& at) {
        const int g = dialect_.gaps();
        const char* source = patterns.bytes.data();
        const std::uint32_t* gaps = patterns.gaps.data();
        const char* text = line.utf8.data();
        for (std::size_t i = first; i < last;) {
            // A stretch of plain bytes: its patterns at once, then its bytes into their gaps.
            const std::size_t end = FirstEscaped<Dialect::plain>(text, i, last);
            if (end > i) {
                const std::uint32_t stretchEnd = end == last ? patterns.cuts[last] : gaps[end * g];
                std::memcpy(p, source + at, stretchEnd - at);
                char* base = p - at;
                if constexpr (Dialect::kOneGap) {
                    if (const std::size_t stride = patterns.stride;
                        stride == 4 && gaps[i] - at >= 3) {
                        // mIRC's codes: the codes and the bytes interleaved.
                        Interleave4(base + gaps[i] - 3, source + gaps[i] - 3, text + i, end - i);
                    } else if (stride != 0) {
                        // Evenly spaced gaps.
                        char* gap = base + gaps[i];
                        for (; i < end; ++i, gap += stride) *gap = text[i];
                    } else {
                        // Gaps looked up.
                        for (; i < end; ++i) base[gaps[i]] = text[i];
                    }
                    i = end;
                } else {
                    // Several gaps a character (a template).
                    for (; i < end; ++i) {
                        for (int j = 0; j < g; ++j) base[gaps[i * g + j]] = text[i];
                    }
                }
                p += stretchEnd - at;
                at = stretchEnd;
            }
            if (i == last) break;
            // A byte the format escapes.
            const Character c(text + i, 1);
            for (int j = 0; j < g; ++j) {
                const std::uint32_t gap = gaps[i * g + j];
                p = dialect_.character(copy(p, source + at, gap - at), c);
                at = gap + 1;
            }
            ++i;
        }
        return p;
    }

    // Characters first..last of a line that is not all ASCII. Characters that may need escaping
    // are rare: marked with the starts, and the others copied four bytes at a time without a look
    // (the next patterns overwrite what is beyond them). Places are kept relative to the 64 bytes
    // at hand: the patterns before the character at block[k] go to base + k. With kStride, every
    // gap is patterns.stride bytes after the one before.
    template <bool kStride>
    char* writeMixed(const Patterns& patterns, Mixed& text, std::size_t first, std::size_t last,
                     char* p, std::uint32_t& at) {
        const char* const source = patterns.bytes.data();
        const std::uint32_t* const gaps = patterns.gaps.data();
        if (text.starts == 0) text.advance();
        const char* bytes = text.bytes;
        std::uint64_t starts = text.starts;
        std::uint64_t candidates = text.candidates;
        auto k = static_cast<unsigned>(std::countr_zero(starts));
        std::uintptr_t base = reinterpret_cast<std::uintptr_t>(p) - k;
        // One character, after the length bytes of patterns at from.
        const auto put = [&](const char* from, std::size_t length) __attribute__((always_inline)) {
            if (starts == 0) [[unlikely]] {
                text.advance();
                bytes = text.bytes, starts = text.starts, candidates = text.candidates;
                base += 64;
            }
            k = static_cast<unsigned>(std::countr_zero(starts));
            starts &= starts - 1;
            char* q = copy(reinterpret_cast<char*>(base + k), from, length);
            if ((candidates >> k) & 1) [[unlikely]] {
                const char* c = text.block + k;
                const std::size_t size = SequenceLength(static_cast<unsigned char>(*c));
                char* after = dialect_.character(q, Character(c, size));
                base += static_cast<std::uintptr_t>(after - q) - size;  // as if its own bytes
            } else {
                std::memcpy(q, bytes + k, 4);
            }
            base += length;
        };
        if constexpr (kStride) {
            const std::uint32_t stride = patterns.stride;
            put(source + at, gaps[first] - at);
            const char* from = source + gaps[first] + 1;
            for (std::size_t i = first + 1; i < last; ++i, from += stride) put(from, stride - 1);
            at = gaps[first] + static_cast<std::uint32_t>(last - 1 - first) * stride + 1;
        } else {
            for (std::size_t i = first; i < last; ++i) {
                put(source + at, gaps[i] - at);
                at = gaps[i] + 1;
            }
        }
        text.starts = starts;
        return reinterpret_cast<char*>(base + k) +
               SequenceLength(static_cast<unsigned char>(bytes[k]));
    }

    // The same for a template that puts the character in several places.
    char* writeMixedGaps(const Patterns& patterns, Mixed& text, std::size_t first, std::size_t last,
                         char* p, std::uint32_t& at) {
        const int g = dialect_.gaps();
        const char* source = patterns.bytes.data();
        const std::uint32_t* gaps = patterns.gaps.data();
        for (std::size_t i = first; i < last; ++i) {
            if (text.starts == 0) text.advance();
            const char* c = text.block + std::countr_zero(text.starts);
            text.starts &= text.starts - 1;
            const Character character(c, SequenceLength(static_cast<unsigned char>(*c)));
            for (int j = 0; j < g; ++j) {
                const std::uint32_t gap = gaps[i * g + j];
                p = dialect_.character(copy(p, source + at, gap - at), character);
                at = gap + 1;
            }
        }
        return p;
    }

    PatternCache<Dialect> cache_;
    std::size_t perCharacter_ = 0;  // most bytes one character's pattern and text take
    std::size_t chunk_ = 1;
};

}  // namespace tintwell::tools::formats
