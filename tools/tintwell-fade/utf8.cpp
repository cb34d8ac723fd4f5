// The command's fast check and count of UTF-8 lines (see utf8.h).
#include "tools/tintwell-fade/utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef TINTWELL_UTF8_AVX2
#include <immintrin.h>
#endif

namespace tintwell::tools {

namespace {

// 16 bytes as one value of GCC's and Clang's vector extension: SSE2 where the
// target has it, plain code elsewhere.
using Bytes = unsigned char __attribute__((vector_size(16)));
using SignedBytes = signed char __attribute__((vector_size(16)));

// Vectors go to and from these helpers by reference: by value they would
// change the calling convention where the target has no SSE.
//
// Each helper has two ways, chosen by kSse2: SSE2, where the target has it,
// and plain code, which every build compiles (the ...Plain functions in
// detail:: run it, for the tests to hold against the SSE2 way).
#ifdef __SSE2__
constexpr bool kHaveSse2 = true;
#else
constexpr bool kHaveSse2 = false;
#endif

// The sum of the 16 lanes.
template <bool kSse2>
std::size_t SumLanes(const Bytes& lanes) {
#ifdef __SSE2__
    if constexpr (kSse2) {
        const __m128i sums = _mm_sad_epu8((__m128i)lanes, _mm_setzero_si128());  // two sums of 8
        return static_cast<std::size_t>(
            _mm_cvtsi128_si32(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums))));
    }
#endif
    std::size_t sum = 0;
    for (std::size_t k = 0; k < sizeof(Bytes); ++k) sum += lanes[k];
    return sum;
}

// Whether any lane of a comparison's result (each lane none or all ones) is set.
template <bool kSse2>
bool AnyLane(const Bytes& lanes) {
#ifdef __SSE2__
    if constexpr (kSse2) return _mm_movemask_epi8((__m128i)lanes) != 0;
#endif
    unsigned char any = 0;
    for (std::size_t k = 0; k < sizeof(Bytes); ++k) any |= lanes[k];
    return any != 0;
}

inline void Load16(Bytes& b, const unsigned char* at) { std::memcpy(&b, at, sizeof b); }

// The checks of a line 16 bytes at a time and its count of continuation bytes.
template <bool kSse2>
struct Blocks16 {
    Bytes broken{}, continuationLanes{};
    std::size_t continuations = 0, blocks = 0;

    // Checks the 16 bytes b, given the bytes one, two and three places before
    // each (p1, p2, p3), and counts their continuation bytes in the lanes
    // that counted keeps. A lane of broken is all ones where the byte breaks
    // UTF-8, judged from it and the three before it alone: a byte is a
    // continuation exactly when a lead byte before it asks for one; no C0, C1
    // or F5..FF; and the second byte after E0, ED, F0 and F4 keeps to its
    // range (no overlong form, no surrogate, nothing above U+10FFFF).
    void add(const Bytes& b, const Bytes& p1, const Bytes& p2, const Bytes& p3,
             const Bytes& counted) {
        // Compared as signed bytes where that takes one instruction (the
        // continuation bytes 80..BF are -128..-65).
        const SignedBytes sb = (SignedBytes)b;
        const Bytes continuation = (Bytes)(sb < -0x40);
        const Bytes needed = (Bytes)((p1 & 0xC0) == 0xC0) | (Bytes)((p2 & 0xE0) == 0xE0) |
                             (Bytes)((p3 & 0xF0) == 0xF0);
        // The second byte after E0, ED, F0 and F4, where it is a continuation
        // (any other byte there breaks already): A0.., ..9F, 90.., ..8F.
        const Bytes outOfRange = ((Bytes)(p1 == 0xE0) & (Bytes)(sb < -0x60)) |
                                 ((Bytes)(p1 == 0xED) & (Bytes)(sb > -0x61)) |
                                 ((Bytes)(p1 == 0xF0) & (Bytes)(sb < -0x70)) |
                                 ((Bytes)(p1 == 0xF4) & (Bytes)(sb > -0x71));
        broken |=
            (continuation ^ needed) | (Bytes)((b & 0xFE) == 0xC0) | (Bytes)(b >= 0xF5) | outOfRange;
        continuationLanes -= continuation & counted;  // a continuation lane is all ones
        if (++blocks == 255) {                        // before a lane can wrap
            continuations += SumLanes<kSse2>(continuationLanes);
            continuationLanes = Bytes{};
            blocks = 0;
        }
    }

    // add of the 16 bytes at `at`, whose three bytes before are readable.
    void addAt(const unsigned char* at, const Bytes& counted) {
        Bytes b, p1, p2, p3;
        Load16(b, at), Load16(p1, at - 1), Load16(p2, at - 2), Load16(p3, at - 3);
        add(b, p1, p2, p3, counted);
    }
};

// The largest byte that may end a line in each of the last 32 lanes: no lead
// in the last three bytes that asks for more than there are.
constexpr auto kLastMaximum = [] {
    std::array<unsigned char, 32> maximum{};
    maximum.fill(0xFF);
    maximum[29] = 0xEF, maximum[30] = 0xDF, maximum[31] = 0xBF;
    return maximum;
}();

// 32 zeros, then 32 lanes of all ones: the 32 from k on keep the last k lanes
// of 32, the 16 from 16 + k on the last k of 16.
constexpr auto kLastLanes = [] {
    std::array<unsigned char, 64> lanes{};
    for (std::size_t k = 32; k < 64; ++k) lanes[k] = 0xFF;
    return lanes;
}();

// Whether all bytes are ASCII: 16 at a time, the last 16 over the ones
// before, up to the first 16 that are not.
template <bool kSse2>
bool AllAscii(const unsigned char* s, std::size_t n) {
    const auto ascii = [](const unsigned char* at) {
        Bytes b;
        Load16(b, at);
#ifdef __SSE2__
        if constexpr (kSse2) return _mm_movemask_epi8((__m128i)b) == 0;  // the high bits
#endif
        return !AnyLane<kSse2>((Bytes)(b >= 0x80));
    };
    if (n < sizeof(Bytes)) {
        unsigned char high = 0;
        for (std::size_t i = 0; i < n; ++i) high |= s[i];
        return high < 0x80;
    }
    for (std::size_t i = 0; n - i > sizeof(Bytes); i += sizeof(Bytes)) {
        if (!ascii(s + i)) return false;
    }
    return ascii(s + n - sizeof(Bytes));
}

template <bool kSse2>
std::optional<std::size_t> CountBy16(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    constexpr std::size_t kBlock = sizeof(Bytes);
    Blocks16<kSse2> blocks;
    const Bytes all = ~Bytes{};
    if (n < kBlock + 3) {
        // Three zeros before the line and zeros after it: a zero is no
        // continuation, so a character cut short by the end of the line
        // breaks at the zero after it, in the first block or the second.
        unsigned char padded[3 + 2 * kBlock] = {};
        if (n > 0) std::memcpy(padded + 3, s, n);
        blocks.addAt(padded + 3, all);
        if (n >= kBlock) blocks.addAt(padded + 3 + kBlock, all);
    } else {
        // The first block: zeros stand before the line.
        bool first = false;
#ifdef __SSE2__
        if constexpr (kSse2) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            blocks.add((Bytes)block, (Bytes)_mm_slli_si128(block, 1),
                       (Bytes)_mm_slli_si128(block, 2), (Bytes)_mm_slli_si128(block, 3), all);
            first = true;
        }
#endif
        if (!first) {
            unsigned char block[3 + kBlock] = {};
            std::memcpy(block + 3, s, kBlock);
            blocks.addAt(block + 3, all);
        }
        // The blocks after it, whose bytes before are in the line.
        std::size_t i = kBlock;
        for (; n - i >= kBlock; i += kBlock) blocks.addAt(s + i, all);
        // The last 16 bytes of the line, over the end of the block before:
        // its bytes are checked again, but counted from i on only.
        Bytes counted, last, maximum;
        Load16(counted, kLastLanes.data() + 16 + (n - i));
        blocks.addAt(s + n - kBlock, counted);
        // A character cut short by the end of the line.
        Load16(last, s + n - kBlock);
        Load16(maximum, kLastMaximum.data() + 16);
        blocks.broken |= (Bytes)(last > maximum);
    }
    if (AnyLane<kSse2>(blocks.broken)) return std::nullopt;
    return n - blocks.continuations - SumLanes<kSse2>(blocks.continuationLanes);
}

}  // namespace

namespace detail {

std::optional<std::size_t> CountUtf8By16(std::string_view bytes) {
    return CountBy16<kHaveSse2>(bytes);
}

std::optional<std::size_t> CountUtf8By16Plain(std::string_view bytes) {
    return CountBy16<false>(bytes);
}

bool AllAscii(std::string_view bytes) {
    return tools::AllAscii<kHaveSse2>(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      bytes.size());
}

bool AllAsciiPlain(std::string_view bytes) {
    return tools::AllAscii<false>(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
}

#ifdef TINTWELL_UTF8_AVX2

namespace {

#define TINTWELL_AVX2 __attribute__((target("avx2")))

// The lookup tables of "Validating UTF-8 In Less Than One Instruction Per
// Byte" (Keiser and Lemire): each names, as bits, the errors that a pair of
// bytes (the one before and this one) can make, looked up by the first byte's
// high and low four bits and the second byte's high four bits; a pair is
// wrong when a bit is in all three.
constexpr unsigned char kTooShort = 1 << 0;      // lead, then a lead or ASCII
constexpr unsigned char kTooLong = 1 << 1;       // ASCII, then a continuation
constexpr unsigned char kOverlong3 = 1 << 2;     // E0 80..9F
constexpr unsigned char kTooLarge = 1 << 3;      // F4 90..BF, F5..FF 90..BF
constexpr unsigned char kSurrogate = 1 << 4;     // ED A0..BF
constexpr unsigned char kOverlong2 = 1 << 5;     // C0, C1, then a continuation
constexpr unsigned char kTooLarge1000 = 1 << 6;  // F5..FF 80..8F
constexpr unsigned char kOverlong4 = 1 << 6;     // F0 80..8F
constexpr unsigned char kTwoConts = 1 << 7;      // continuation, continuation
// The errors that the first byte's high bits tell whatever its low bits.
constexpr unsigned char kCarry = kTooShort | kTooLong | kTwoConts;

// clang-format off
alignas(16) constexpr unsigned char kFirstHigh[16] = {
    // 0x..7x: ASCII
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
    // 8x..Bx: continuations
    kTwoConts, kTwoConts, kTwoConts, kTwoConts,
    kTooShort | kOverlong2,                              // Cx
    kTooShort,                                           // Dx
    kTooShort | kOverlong3 | kSurrogate,                 // Ex
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4,  // Fx
};
alignas(16) constexpr unsigned char kFirstLow[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,     // x0
    kCarry | kOverlong2,                               // x1
    kCarry,                                            // x2
    kCarry,                                            // x3
    kCarry | kTooLarge,                                // x4
    kCarry | kTooLarge | kTooLarge1000,                // x5
    kCarry | kTooLarge | kTooLarge1000,                // x6
    kCarry | kTooLarge | kTooLarge1000,                // x7
    kCarry | kTooLarge | kTooLarge1000,                // x8
    kCarry | kTooLarge | kTooLarge1000,                // x9
    kCarry | kTooLarge | kTooLarge1000,                // xA
    kCarry | kTooLarge | kTooLarge1000,                // xB
    kCarry | kTooLarge | kTooLarge1000,                // xC
    kCarry | kTooLarge | kTooLarge1000 | kSurrogate,   // xD
    kCarry | kTooLarge | kTooLarge1000,                // xE
    kCarry | kTooLarge | kTooLarge1000,                // xF
};
alignas(16) constexpr unsigned char kSecondHigh[16] = {
    // 0x..7x: ASCII
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,  // 8x
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,                   // 9x
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                   // Ax
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                   // Bx
    // Cx..Fx: leads
    kTooShort, kTooShort, kTooShort, kTooShort,
};
// clang-format on

// A table in both halves of a register, for 32 lookups at once.
TINTWELL_AVX2 inline __m256i Table(const unsigned char (&table)[16]) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

TINTWELL_AVX2 inline __m256i Load32(const unsigned char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The lanes of block that break UTF-8 (non-zero), given the bytes one, two
// and three places before each of its bytes.
TINTWELL_AVX2 inline __m256i Errors32(__m256i block, __m256i p1, __m256i p2, __m256i p3) {
    const __m256i low = _mm256_set1_epi8(0x0F);
    // The pairs of a byte and the one before.
    const __m256i pairs = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_shuffle_epi8(Table(kFirstHigh), _mm256_and_si256(_mm256_srli_epi16(p1, 4), low)),
            _mm256_shuffle_epi8(Table(kFirstLow), _mm256_and_si256(p1, low))),
        _mm256_shuffle_epi8(Table(kSecondHigh),
                            _mm256_and_si256(_mm256_srli_epi16(block, 4), low)));
    // A continuation after a continuation is right exactly where a lead two
    // places back (E0..) or three (F0..) asks for it: the high bit of these.
    const __m256i third = _mm256_subs_epu8(p2, _mm256_set1_epi8(0xE0 - 0x80));
    const __m256i fourth = _mm256_subs_epu8(p3, _mm256_set1_epi8(0xF0 - 0x80));
    const __m256i needed =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(-0x80));
    return _mm256_xor_si256(needed, pairs);
}

// Errors32 of the 32 bytes at `at`, whose three bytes before are readable.
TINTWELL_AVX2 inline __m256i ErrorsAt(const unsigned char* at) {
    return Errors32(Load32(at), Load32(at - 1), Load32(at - 2), Load32(at - 3));
}

// The lanes of block that are continuation bytes (0x80..0xBF): all ones.
TINTWELL_AVX2 inline __m256i Continuations32(__m256i block) {
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), block);
}

// The sum of the 32 lanes.
TINTWELL_AVX2 inline std::size_t SumLanes32(__m256i lanes) {
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());  // four sums of 8
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::size_t>(
        _mm_cvtsi128_si32(_mm_add_epi64(half, _mm_unpackhi_epi64(half, half))));
}

// Lines shorter than this are copied to a buffer with zeros around them.
constexpr std::size_t kShortLine = 35;

TINTWELL_AVX2 std::optional<std::size_t> CountAvx2(const unsigned char* s, std::size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    if (n < kShortLine) {
        // Three zeros before the line and zeros after it: a zero is no
        // continuation, so a character cut short by the end of the line
        // breaks at the zero after it, in the first block or the second.
        unsigned char padded[3 + 64] = {};
        if (n > 0) std::memcpy(padded + 3, s, n);
        const unsigned char* const line = padded + 3;
        __m256i errors = ErrorsAt(line);
        __m256i continuationLanes = _mm256_sub_epi8(zero, Continuations32(Load32(line)));
        if (n >= 32) {
            errors = _mm256_or_si256(errors, ErrorsAt(line + 32));
            continuationLanes =
                _mm256_sub_epi8(continuationLanes, Continuations32(Load32(line + 32)));
        }
        if (!_mm256_testz_si256(errors, errors)) return std::nullopt;
        return n - SumLanes32(continuationLanes);
    }
    // The first block: zeros stand before the line (the lanes of the block
    // shifted up by one, two and three bytes).
    const __m256i first = Load32(s);
    const __m256i behind =
        _mm256_permute2x128_si256(first, first, 0x08);  // zeros, then first's low half
    __m256i errors =
        Errors32(first, _mm256_alignr_epi8(first, behind, 15),
                 _mm256_alignr_epi8(first, behind, 14), _mm256_alignr_epi8(first, behind, 13));
    // A continuation lane is all ones: subtracting it counts.
    __m256i continuationLanes = _mm256_sub_epi8(zero, Continuations32(first));
    std::size_t continuations = 0, blocks = 1, i = 32;
    // The blocks after it, whose bytes before are in the line.
    for (; n - i >= 32; i += 32) {
        errors = _mm256_or_si256(errors, ErrorsAt(s + i));
        continuationLanes = _mm256_sub_epi8(continuationLanes, Continuations32(Load32(s + i)));
        if (++blocks == 255) {  // before a lane can wrap
            continuations += SumLanes32(continuationLanes);
            continuationLanes = zero;
            blocks = 0;
        }
    }
    // The last 32 bytes of the line, over the end of the block before: its
    // bytes are checked again, but counted from i on only.
    const __m256i last = Load32(s + n - 32);
    errors = _mm256_or_si256(errors, ErrorsAt(s + n - 32));
    // A character cut short by the end of the line.
    errors = _mm256_or_si256(errors, _mm256_subs_epu8(last, Load32(kLastMaximum.data())));
    const __m256i counted = Load32(kLastLanes.data() + (n - i));
    continuationLanes =
        _mm256_sub_epi8(continuationLanes, _mm256_and_si256(Continuations32(last), counted));
    continuations += SumLanes32(continuationLanes);
    if (!_mm256_testz_si256(errors, errors)) return std::nullopt;
    return n - continuations;
}

}  // namespace

bool Avx2Usable() {
    // The check asks the system too: no AVX2 where it does not save the
    // registers (Windows XP).
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return usable;
}

std::optional<std::size_t> CountUtf8Avx2(std::string_view bytes) {
    return CountAvx2(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

#undef TINTWELL_AVX2

#endif  // TINTWELL_UTF8_AVX2

}  // namespace detail

std::optional<std::size_t> CountUtf8(std::string_view bytes, Utf8Error* error) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // Most lines are all ASCII.
    if (AllAscii<kHaveSse2>(s, n)) return n;
#ifdef TINTWELL_UTF8_AVX2
    const auto counted =
        detail::Avx2Usable() ? detail::CountUtf8Avx2(bytes) : detail::CountUtf8By16(bytes);
#else
    const auto counted = detail::CountUtf8By16(bytes);
#endif
    if (counted) return counted;
    // Invalid somewhere: the decoder, which follows the same rules, names the place.
    platform::stdlib::decodeUtf8(bytes, error);
    return std::nullopt;
}

}  // namespace tintwell::tools
