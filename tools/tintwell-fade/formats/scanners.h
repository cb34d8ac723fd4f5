// The fast writer's scanners: where characters start and which bytes a format may escape, a block
// of a line at a time, and mIRC's codes put between the characters of ASCII and mixed text.
//
// Each comes in two ways in detail::, tied by tests/tools/format_scanners_test.cpp: a plain one,
// which every build compiles and which is the reference to read first, and one with SSE2 where
// the target has it (TINTWELL_FORMATS_SSE2), or SSSE3 where the processor has it (looked up at
// run time, scanners.cpp). The functions outside detail:: are the ways the writer takes.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tools/tintwell-fade/formats/put.h"

#ifdef __SSE2__
#include <emmintrin.h>
#define TINTWELL_FORMATS_SSE2 1
#endif

namespace tintwell::tools::formats {

// What a format does not write as it is among the ASCII bytes: those from 0x20 on, and whether
// any below.
struct EscapedBytes {
    std::array<char, 8> printable{};
    std::size_t count = 0;
    bool controls = false;
};

constexpr EscapedBytes EscapedIn(const PlainBytes& plain) {
    EscapedBytes escaped;
    for (int b = 0; b < 128; ++b) {
        if (plain[static_cast<std::size_t>(b)]) continue;
        if (b < 0x20) {
            escaped.controls = true;
        } else {
            escaped.printable[escaped.count++] = static_cast<char>(b);
        }
    }
    return escaped;
}

namespace detail {

// --- The plain ways ------------------------------------------------------------

// Bit i set where byte i of the 64 at p starts a character (is not a UTF-8 continuation byte).
inline std::uint64_t CharacterStartsPlain(const char* p) {
    std::uint64_t starts = 0;
    for (int k = 0; k < 64; ++k) {
        starts |= std::uint64_t{(static_cast<unsigned char>(p[k]) & 0xC0) != 0x80} << k;
    }
    return starts;
}

// Bit i set where byte i of the 64 at p may need escaping: an ASCII byte that is not plain, any
// control byte if the format escapes one (the format looks at it), or (kC1) the lead byte 0xC2
// of U+0080..U+00BF. In UTF-8, every such byte starts a character.
template <const PlainBytes& kPlain, bool kC1>
std::uint64_t EscapeCandidatesPlain(const char* p) {
    static constexpr EscapedBytes kEscaped = EscapedIn(kPlain);
    std::uint64_t candidates = 0;
    for (int k = 0; k < 64; ++k) {
        const auto b = static_cast<unsigned char>(p[k]);
        const bool candidate =
            (b < 0x80 && !kPlain[b]) || (kEscaped.controls && b < 0x20) || (kC1 && b == 0xC2);
        candidates |= std::uint64_t{candidate} << k;
    }
    return candidates;
}

// The first byte of the ASCII text[from, to) that a format with these plain bytes does not write
// as it is, or to.
template <const PlainBytes& kPlain>
std::size_t FirstEscapedPlain(const char* text, std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to && kPlain[static_cast<unsigned char>(text[i]) & 0x7F]) ++i;
    return i;
}

// Puts count ASCII characters from text into every fourth byte of out, from its fourth on, and
// the three bytes before each from the same places of patterns (mIRC's codes).
inline void Interleave4Plain(char* out, const char* patterns, const char* text, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        out[4 * k] = patterns[4 * k];
        out[4 * k + 1] = patterns[4 * k + 1];
        out[4 * k + 2] = patterns[4 * k + 2];
        out[4 * k + 3] = text[k];
    }
}

// The bytes from..63 of a block at text, each character (a start in starts) after its 3 bytes of
// codes (mIRC's colour codes, 3 for each character in turn), and the bytes 64..66 after them as if
// no character started there (where the block's last character may run on; the next block writes
// over them). A byte goes to out + its place + 3 for each character up to it. Returns out + 3
// for each character, and codes after theirs. The SSSE3 way may write 32 bytes beyond, as the
// next characters do.
inline char* ExpandCodesPlain(char* out, const char*& codes, const char* text, std::uint64_t starts,
                              unsigned from) {
    for (unsigned j = from; j < 67; ++j) {
        if (j < 64 && ((starts >> j) & 1) != 0) {
            std::memcpy(out + j, codes, 3);
            codes += 3;
            out += 3;
        }
        out[j] = text[j];
    }
    return out;
}

// --- SSE2: sixteen bytes at a time ---------------------------------------------

#ifdef TINTWELL_FORMATS_SSE2

inline __m128i Load16(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline std::uint64_t Mask16(__m128i lanes, int block) {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lanes))} << (16 * block);
}

inline std::uint64_t CharacterStartsSse2(const char* p) {
    const __m128i top = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
    std::uint64_t continuations = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = Load16(p + 16 * k);
        continuations |= Mask16(_mm_cmpeq_epi8(_mm_and_si128(bytes, top), continuation), k);
    }
    return ~continuations;
}

// The lanes of bytes that a format with these escaped bytes does not write as it is: the
// printable ones it escapes, and (kControls) every byte below 0x20 and (a signed compare)
// from 0x80 on, which the caller looks at again.
template <const EscapedBytes& kEscaped>
__m128i EscapedLanes(__m128i bytes) {
    __m128i hit = _mm_setzero_si128();
    for (std::size_t e = 0; e < kEscaped.count; ++e) {
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEscaped.printable[e])));
    }
    if constexpr (kEscaped.controls) {
        hit = _mm_or_si128(hit, _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
    }
    return hit;
}

template <const PlainBytes& kPlain, bool kC1>
std::uint64_t EscapeCandidatesSse2(const char* p) {
    static constexpr EscapedBytes kEscaped = EscapedIn(kPlain);
    if constexpr (kEscaped.count == 0 && !kEscaped.controls && !kC1) return 0;
    std::uint64_t candidates = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = Load16(p + 16 * k);
        __m128i hit = EscapedLanes<kEscaped>(bytes);
        if constexpr (kEscaped.controls) {  // not from 0x80 on (negative)
            hit = _mm_andnot_si128(_mm_cmplt_epi8(bytes, _mm_setzero_si128()), hit);
        }
        if constexpr (kC1) {
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xC2))));
        }
        candidates |= Mask16(hit, k);
    }
    return candidates;
}

template <const PlainBytes& kPlain>
std::size_t FirstEscapedSse2(const char* text, std::size_t from, std::size_t to) {
    static constexpr EscapedBytes kEscaped = EscapedIn(kPlain);
    if constexpr (kEscaped.count == 0 && !kEscaped.controls) return to;
    std::size_t i = from;
    while (to - i >= 16) {
        const auto hits =
            static_cast<unsigned>(_mm_movemask_epi8(EscapedLanes<kEscaped>(Load16(text + i))));
        if (hits == 0) {
            i += 16;
            continue;
        }
        const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(hits));
        if (!kPlain[static_cast<unsigned char>(text[at]) & 0x7F]) return at;
        i = at + 1;  // a control the format keeps (a tab)
    }
    return FirstEscapedPlain<kPlain>(text, i, to);
}

inline void Interleave4Sse2(char* out, const char* patterns, const char* text, std::size_t count) {
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    std::size_t k = 0;
    for (; count - k >= 16; k += 16) {
        const __m128i chars = Load16(text + k);
        const __m128i low = _mm_unpacklo_epi8(zero, chars);  // each character in a 16-bit top
        const __m128i high = _mm_unpackhi_epi8(zero, chars);
        const __m128i units[4] = {_mm_unpacklo_epi16(zero, low), _mm_unpackhi_epi16(zero, low),
                                  _mm_unpacklo_epi16(zero, high), _mm_unpackhi_epi16(zero, high)};
        for (std::size_t u = 0; u < 4; ++u) {
            const __m128i pattern = Load16(patterns + 4 * k + 16 * u);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k + 16 * u),
                             _mm_or_si128(_mm_and_si128(pattern, keep), units[u]));
        }
    }
    Interleave4Plain(out + 4 * k, patterns + 4 * k, text + k, count - k);
}

#endif  // TINTWELL_FORMATS_SSE2

// --- SSSE3: four bytes expanded at a time with a byte shuffle ------------------

#if defined(__i386__) || defined(__x86_64__)
#define TINTWELL_FORMATS_SSSE3 1
// Whether this processor runs SSSE3: ExpandCodesSsse3 only where it does, and after this has said
// so (it makes the tables of shuffles then).
bool Ssse3Usable();
// Eight bytes of text expanded at a time, then four.
char* ExpandCodesSsse3(char* out, const char*& codes, const char* text, std::uint64_t starts,
                       unsigned from);
#endif

}  // namespace detail

// --- The ways the writer takes ---------------------------------------------------

inline std::uint64_t CharacterStarts(const char* p) {
#ifdef TINTWELL_FORMATS_SSE2
    return detail::CharacterStartsSse2(p);
#else
    return detail::CharacterStartsPlain(p);
#endif
}

template <const PlainBytes& kPlain, bool kC1>
std::uint64_t EscapeCandidates(const char* p) {
#ifdef TINTWELL_FORMATS_SSE2
    return detail::EscapeCandidatesSse2<kPlain, kC1>(p);
#else
    return detail::EscapeCandidatesPlain<kPlain, kC1>(p);
#endif
}

template <const PlainBytes& kPlain>
std::size_t FirstEscaped(const char* text, std::size_t from, std::size_t to) {
#ifdef TINTWELL_FORMATS_SSE2
    return detail::FirstEscapedSse2<kPlain>(text, from, to);
#else
    return detail::FirstEscapedPlain<kPlain>(text, from, to);
#endif
}

inline void Interleave4(char* out, const char* patterns, const char* text, std::size_t count) {
#ifdef TINTWELL_FORMATS_SSE2
    detail::Interleave4Sse2(out, patterns, text, count);
#else
    detail::Interleave4Plain(out, patterns, text, count);
#endif
}

inline char* ExpandCodes(char* out, const char*& codes, const char* text, std::uint64_t starts,
                         unsigned from) {
#ifdef TINTWELL_FORMATS_SSSE3
    if (detail::Ssse3Usable()) return detail::ExpandCodesSsse3(out, codes, text, starts, from);
#endif
    return detail::ExpandCodesPlain(out, codes, text, starts, from);
}

}  // namespace tintwell::tools::formats
