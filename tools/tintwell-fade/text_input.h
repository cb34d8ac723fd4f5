// Text that comes in as UTF-16 (a console, a UTF-16 file), and the start of the input: what its
// byte-order mark says it is.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tools/tintwell-fade/byte_io.h"

namespace tintwell::tools {

// UTF-16 in pieces to UTF-8. A surrogate pair cut between two pieces is
// joined; a lone surrogate becomes its three-byte form, which no UTF-8 check
// accepts, so the line that holds it is reported rather than faded.
class Utf16ToUtf8 {
public:
    // Appends the UTF-8 of units to out (a high surrogate at the end waits for
    // the next piece).
    void put(const char16_t* units, std::size_t count, std::string& out);
    // The input has ended: a waiting high surrogate goes out alone.
    void finish(std::string& out);

private:
    char16_t high_ = 0;
};

// Hands out UTF-8 made from the UTF-16 units a source reads.
class Utf16Input : public ByteInput {
public:
    std::ptrdiff_t read(char* buffer, std::size_t size, std::error_code& error) override;

protected:
    // Reads at most size units, waiting until at least one is there: the
    // number read, 0 at the end of the input, or -1 on a failure.
    virtual std::ptrdiff_t readUnits(char16_t* units, std::size_t size, std::error_code& error) = 0;

private:
    Utf16ToUtf8 decoder_;
    std::vector<char16_t> units_ = std::vector<char16_t>(16 * 1024);
    std::string ready_;  // UTF-8 not handed out yet, from at_ on
    std::size_t at_ = 0;
    bool ended_ = false;
};

// How the start of the input is read.
enum class InputStart {
    // UTF-8: a UTF-8 byte-order mark (EF BB BF) is skipped; a UTF-16 one
    // (FF FE little-endian, FE FF big-endian) makes the input UTF-16, read
    // as such and handed on as UTF-8. So does UTF-16 without a mark, told by
    // a zero byte in every other place of the first read's first 64 bytes
    // (4 at least), rather than faded as lines of NUL characters.
    kUtf8,
    // Single bytes in another code page (--encoding cp1252): taken as they
    // are, but UTF-16 (its byte-order mark, or its zero bytes as above) is
    // refused, never faded as single bytes.
    kSingleBytes,
};

enum class ByteOrder { kLittleEndian, kBigEndian };

// The reasons given for refused or broken UTF-16 input.
const std::error_category& InputStartCategory();
enum class InputStartError {
    kUtf16NotSingleBytes = 1,
    kUtf16EndsInsideCharacter,
    kUtf16WithoutMarkNotSingleBytes,
};

// Reads in through what its first bytes say. Waits for more than the first
// read only while what it has could still be the start of a byte-order mark.
class InputByStart final : public ByteInput {
public:
    InputByStart(ByteInput& in, InputStart start) : in_(in), start_(start) {}
    std::ptrdiff_t read(char* buffer, std::size_t size, std::error_code& error) override;
    bool isText() const override { return in_.isText(); }
    // Whether the bytes handed out were made from UTF-16 (the input's
    // byte-order mark said so, or it is a console's typed text).
    bool fromUtf16() const { return utf16_ != nullptr || in_.isText(); }
    // The byte order when the input is UTF-16 without a byte-order mark
    // (known after the first read; the command says it read it so).
    std::optional<ByteOrder> utf16WithoutMark() const { return utf16WithoutMark_; }

private:
    class Utf16Bytes;
    std::ptrdiff_t begin(char* buffer, std::size_t size, std::error_code& error);

    ByteInput& in_;
    InputStart start_;
    bool begun_ = false;
    std::string head_;  // bytes read at the start, handed out from headAt_ on
    std::size_t headAt_ = 0;
    std::unique_ptr<ByteInput> utf16_;
    std::optional<ByteOrder> utf16WithoutMark_;
};

}  // namespace tintwell::tools
