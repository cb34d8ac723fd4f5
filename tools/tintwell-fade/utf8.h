// The command's fast check and count of UTF-8 lines, tied to the decoder of platform/std/utf8.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/std/utf8.h"

namespace tintwell::tools {

// The place of the first byte that is not valid UTF-8, and the per-character
// steps the formats take (platform/std/utf8.h holds the rules, the decoders
// and the encoder).
using platform::stdlib::putUtf8;
using platform::stdlib::Utf8Error;
using platform::stdlib::utf8SequenceLength;

// The number of characters (code points) of bytes when they are well-formed
// UTF-8; no value, with the place of the first invalid byte in error,
// otherwise. Faster than decoding: the command counts and copies its input's
// characters instead of converting them.
std::optional<std::size_t> CountUtf8(std::string_view bytes, Utf8Error* error = nullptr);

namespace detail {

// CountUtf8's ways to check and count a line, without its shortcut for all
// ASCII and without the place of an error, for the tests to hold against each
// other. 16 bytes at a time: SSE2 where the target has it, plain code elsewhere;
// and the plain code alone, which every build compiles.
std::optional<std::size_t> CountUtf8By16(std::string_view bytes);
std::optional<std::size_t> CountUtf8By16Plain(std::string_view bytes);

// CountUtf8's shortcut: whether all bytes are ASCII, 16 at a time (SSE2 where
// the target has it), and in plain code alone.
bool AllAscii(std::string_view bytes);
bool AllAsciiPlain(std::string_view bytes);

#if defined(__i386__) || defined(__x86_64__)
#define TINTWELL_UTF8_AVX2 1
// Whether this processor and system run AVX2: CountUtf8Avx2 only where they do.
bool Avx2Usable();
// 32 bytes at a time with AVX2's table lookups.
std::optional<std::size_t> CountUtf8Avx2(std::string_view bytes);
#endif

}  // namespace detail

}  // namespace tintwell::tools
