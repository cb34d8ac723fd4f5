// Lines of the command's input, read in large blocks; a line longer than a limit is skipped unread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/text_input.h"

namespace tintwell::tools {

class LineReader {
public:
    enum class Status {
        kLine,     // line() holds the next line, without its LF (a CR before it stays)
        kTooLong,  // the next line had more than the limit's bytes; it was skipped
        kEnd,      // no more input
        kError,    // reading failed; error() says why
    };

    // beforeWait runs before every read that may have to wait for input (the
    // command flushes its output there, so a line's result is out before the
    // command waits for the next line). maxLine: most bytes of a line. start:
    // how the first bytes are read (a byte-order mark, UTF-16).
    LineReader(ByteInput& in, std::size_t maxLine, std::function<void()> beforeWait,
               InputStart start = InputStart::kUtf8);

    Status next();
    // The line of the last kLine: valid until the next call of next().
    std::string_view line() const { return line_; }
    const std::error_code& error() const { return error_; }
    // Whether the lines were made from UTF-16 (see InputByStart).
    bool fromUtf16() const { return in_.fromUtf16(); }
    // The byte order of UTF-16 input that has no byte-order mark (see
    // InputStart), once the first line has been asked for.
    std::optional<ByteOrder> utf16WithoutMark() const { return in_.utf16WithoutMark(); }

private:
    bool fill();

    static constexpr std::size_t kBlock = 64 * 1024;

    InputByStart in_;
    std::size_t maxLine_;
    std::function<void()> beforeWait_;
    std::vector<char> block_;
    std::size_t begin_ = 0;  // unread bytes of block_ are [begin_, end_)
    std::size_t end_ = 0;
    bool atEnd_ = false;
    std::string carry_;  // a line that runs over the end of a block
    std::string_view line_;
    std::error_code error_;
};

}  // namespace tintwell::tools
