// The scanners that depend on the processor rather than the target: SSSE3's byte shuffle.
#include "tools/tintwell-fade/formats/scanners.h"

#ifdef TINTWELL_FORMATS_SSSE3

#include <tmmintrin.h>

#include <array>
#include <vector>

namespace tintwell::tools::formats::detail {
namespace {

// How the bytes of text expand for each way characters can start in them (bit j set: one starts
// at byte j): the shuffles that take each 16 bytes of the output from 16 bytes of codes (3 a
// character, in turn) and from the text (0x80: from neither), how many bytes of the output count,
// and how many bytes of codes they take.
template <unsigned kBytes>
struct Expansion {
    struct Half {
        std::array<std::uint8_t, 16> fromCodes, fromText;
    };
    std::array<Half, (kBytes + 3 * kBytes + 15) / 16> halves;
    std::uint32_t length, codes;
};

// The expansions of kBytes bytes, every way: the second half's codes are taken from 8 bytes on
// (the first half holds at most 8 bytes of text, so at least 8 of codes, when there is a second).
template <unsigned kBytes>
void MakeExpansions(std::vector<Expansion<kBytes>>& table) {
    table.resize(1u << kBytes);
    for (unsigned m = 0; m < (1u << kBytes); ++m) {
        Expansion<kBytes>& e = table[m];
        for (auto& half : e.halves) half.fromCodes.fill(0x80), half.fromText.fill(0x80);
        unsigned at = 0, codes = 0;
        const auto put = [&](bool code, unsigned index) {
            auto& half = e.halves[at / 16];
            (code ? half.fromCodes : half.fromText)[at % 16] =
                static_cast<std::uint8_t>(code && at >= 16 ? index - 8 : index);
            ++at;
        };
        for (unsigned j = 0; j < kBytes; ++j) {
            if ((m >> j) & 1) {
                for (unsigned b = 0; b < 3; ++b) put(true, codes++);
            }
            put(false, j);
        }
        e.length = at;
        e.codes = codes;
    }
}

// Both tables, made when SSSE3 is found (18 KB, not kept in the program file).
std::vector<Expansion<8>> eights;
std::vector<Expansion<4>> fours;

__m128i Load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }

}  // namespace

bool Ssse3Usable() {
    static const bool usable = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("ssse3") == 0) return false;
        MakeExpansions(eights);
        MakeExpansions(fours);
        return true;
    }();
    return usable;
}

__attribute__((target("ssse3"))) char* ExpandCodesSsse3(char* out, const char*& codes,
                                                        const char* text, std::uint64_t starts,
                                                        unsigned from) {
    unsigned j = from;
    char* to = out + j;
    const char* source = codes;
    // Eight bytes at a time while they are in the block, then four (reading at most byte 66).
    for (; j + 8 <= 64; j += 8) {
        const Expansion<8>& e = eights[(starts >> j) & 0xFF];
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + j));
        const __m128i low =
            _mm_or_si128(_mm_shuffle_epi8(Load(source), Load(e.halves[0].fromCodes.data())),
                         _mm_shuffle_epi8(bytes, Load(e.halves[0].fromText.data())));
        const __m128i high =
            _mm_or_si128(_mm_shuffle_epi8(Load(source + 8), Load(e.halves[1].fromCodes.data())),
                         _mm_shuffle_epi8(bytes, Load(e.halves[1].fromText.data())));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
        to += e.length;
        source += e.codes;
    }
    for (; j < 64; j += 4) {
        const Expansion<4>& e = fours[(starts >> j) & 15];
        std::int32_t four;
        std::memcpy(&four, text + j, 4);
        const __m128i shuffled = _mm_or_si128(
            _mm_shuffle_epi8(Load(source), Load(e.halves[0].fromCodes.data())),
            _mm_shuffle_epi8(_mm_cvtsi32_si128(four), Load(e.halves[0].fromText.data())));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), shuffled);
        to += e.length;
        source += e.codes;
    }
    // Bytes 63..66, where the last character may run on: 64..66 as if no character started there.
    std::memcpy(to - (j - 63), text + 63, 4);
    const auto characters = static_cast<std::size_t>(source - codes) / 3;
    codes = source;
    return out + 3 * characters;
}

}  // namespace tintwell::tools::formats::detail

#endif  // TINTWELL_FORMATS_SSSE3
