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
#include <type_traits>
#include <utility>

#include "tools/tintwell-fade/formats/mixed_text.h"
#include "tools/tintwell-fade/formats/pattern_cache.h"
#include "tools/tintwell-fade/formats/reference_writer.h"
#include "tools/tintwell-fade/formats/scanners.h"

namespace tintwell::tools::formats {

// The number of bits set, without the processor's instruction (which x86 builds may not assume).
constexpr std::size_t BitCount(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::size_t>((bits * 0x0101010101010101u) >> 56);
}

// The lowest n set bits of bits.
inline std::uint64_t LowestBits(std::uint64_t bits, std::size_t n) {
    std::uint64_t kept = 0;
    for (; n > 0 && bits != 0; --n) {
        kept |= bits & (~bits + 1);
        bits &= bits - 1;
    }
    return kept;
}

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
        if (const Patterns* patterns =
                FindPatterns(kept_, line.characters, dialect_, space_, colours_)) {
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

    // Whether the format's patterns are at most 3 bytes, as mIRC's codes are: with a stride of 4,
    // a line that is not all ASCII is written a block at a time (ExpandCodes).
    static constexpr bool kCodesOf3 = [] {
        if constexpr (requires {
                          typename std::integral_constant<std::size_t, Dialect::maxPattern()>;
                      }) {
            return Dialect::maxPattern() == 3;
        } else {
            return false;
        }
    }();

    // Copies n bytes from: at most a pattern's (the stretch between two gaps, or after the last,
    // is never longer); in one move of a fixed size when that is short.
    char* copy(char* p, const char* from, std::size_t n) const {
        assert(n <= dialect_.maxPattern());
        if (dialect_.maxPattern() <= 4) {
            std::memcpy(p, from, 4);
        } else if (dialect_.maxPattern() <= 8) {
            std::memcpy(p, from, 8);
        } else if (dialect_.maxPattern() <= 16) {
            std::memcpy(p, from, 16);
        } else if (dialect_.maxPattern() <= 24) {
            std::memcpy(p, from, 24);
        } else if (dialect_.maxPattern() <= 32) {
            std::memcpy(p, from, 32);
        } else if (dialect_.maxPattern() <= 48) {
            std::memcpy(p, from, 48);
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
            } else if (Dialect::kSameLength || patterns.stride != 0) {
                p = writeMixed<true>(patterns, mixed, first, last, p, at);
            } else if constexpr (!Dialect::kSameLength) {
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
                        kCodesOf3 && stride == 4 && gaps[i] - at >= 3) {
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

    // Where writeMixed puts the next character of the 64 bytes at hand: the pattern before the
    // character at block[k] goes to base + k, and the patterns not yet written start at from.
    // Kept apart from the text, as every store of a character might change it.
    struct Place {
        std::uintptr_t base;
        const char* from;
        const char* block;         // the block's bytes in the line
        const char* bytes;         // and where they are read from (Mixed)
        std::uint64_t candidates;  // the block's characters that may need escaping
    };

    // The character at block[k], after length bytes of patterns. Characters that may need
    // escaping are rare: marked in candidates (looked at with kCheck); the others are copied four
    // bytes at once without a look (the next patterns overwrite what is beyond them).
    template <bool kCheck>
    [[gnu::always_inline]] void put(Place& place, unsigned k, std::size_t length) {
        char* q = copy(reinterpret_cast<char*>(place.base + k), place.from, length);
        if (kCheck && ((place.candidates >> k) & 1)) {
            const char* c = place.block + k;
            const std::size_t size = SequenceLength(static_cast<unsigned char>(*c));
            char* after = dialect_.character(q, Character(c, size));
            place.base += static_cast<std::uintptr_t>(after - q) - size;  // as if its own bytes
        } else {
            std::memcpy(q, place.bytes + k, 4);
        }
        place.base += length;
        place.from += length + 1;
    }

    // Characters first..last of a line that is not all ASCII, the characters of a 64-byte block
    // at a time, with a loop that looks at none of them where none may need escaping. With
    // kStride, every gap is patterns.stride bytes after the one before; else each is looked up.
    template <bool kStride>
    char* writeMixed(const Patterns& patterns, Mixed& text, std::size_t first, std::size_t last,
                     char* p, std::uint32_t& at) {
        const char* const source = patterns.bytes.data();
        const std::uint32_t* gap = patterns.gaps.data() + first;
        const std::size_t between = patterns.stride - 1;  // with kStride
        if (text.starts == 0) text.advance();
        auto k = static_cast<unsigned>(std::countr_zero(text.starts));
        Place place{reinterpret_cast<std::uintptr_t>(p) - k, source + at, text.block, text.bytes,
                    text.candidates};
        unsigned from = k;  // the block's bytes from here on are not written yet
        std::size_t left = last - first;
        // The first, where the patterns before it are longer than those between two characters.
        if (!kStride || static_cast<std::size_t>(source + *gap - place.from) != between) {
            put<true>(place, k, static_cast<std::size_t>(source + *gap - place.from));
            text.starts &= text.starts - 1;
            ++from, ++gap, --left;
        }
        const auto length = [&] {
            if constexpr (kStride) return between;
            return static_cast<std::size_t>(source + *gap++ - place.from);
        };
        while (left > 0) {
            if (text.starts == 0) {
                text.advance();
                place.base += 64;
                place.block = text.block, place.bytes = text.bytes;
                place.candidates = text.candidates;
                from = 0;
            }
            // The starts of this block that this chunk takes.
            std::uint64_t starts = text.starts;
            std::size_t count = BitCount(starts);
            if (count > left) starts = LowestBits(starts, left), count = left;
            text.starts ^= starts;
            left -= count;
            if (kStride && kCodesOf3 && between == 3 && text.starts == 0 &&
                (place.candidates & starts) == 0) {
                // mIRC's codes: the rest of the block at once.
                k = 63 - static_cast<unsigned>(std::countl_zero(starts));
                const char* codes =
                    patterns.codes.data() + 3 * ((place.from + 3 - source - patterns.gaps[0]) / 4);
                place.base = reinterpret_cast<std::uintptr_t>(ExpandCodes(
                    reinterpret_cast<char*>(place.base), codes, place.bytes, starts, from));
                place.from += 4 * count;
            } else if ((place.candidates & starts) == 0) [[likely]] {
                do {
                    k = static_cast<unsigned>(std::countr_zero(starts));
                    starts &= starts - 1;
                    put<false>(place, k, length());
                } while (starts != 0);
            } else {
                do {
                    k = static_cast<unsigned>(std::countr_zero(starts));
                    starts &= starts - 1;
                    put<true>(place, k, length());
                } while (starts != 0);
            }
        }
        at = static_cast<std::uint32_t>(place.from - source);
        return reinterpret_cast<char*>(place.base + k) +
               SequenceLength(static_cast<unsigned char>(place.bytes[k]));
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

    KeptPatterns kept_;
    std::size_t perCharacter_ = 0;  // most bytes one character's pattern and text take
    std::size_t chunk_ = 1;
};

}  // namespace tintwell::tools::formats
