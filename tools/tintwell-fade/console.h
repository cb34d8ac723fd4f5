// The command's standard streams when they are console windows: text in and out through the
// console's own UTF-16, colour escapes switched on when the output holds them.
//
// On Windows a console window shows bytes in its code page (mojibake for UTF-8) and types
// keys in it; its own wide-character reads and writes carry any text. A pipe, a file or a
// POSIX terminal stays a byte stream of UTF-8.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/text_input.h"

namespace tintwell::tools {

enum class StandardStream { kInput, kOutput, kError };

// The console service the command needs. Asked once per stream whether it is
// a console; read and written only for streams that are.
class Console {
public:
    virtual ~Console() = default;
    // Whether the stream is a console window (and not a pipe, file or device).
    virtual bool isConsole(StandardStream stream) const = 0;
    // Writes all of text to an output stream's console; false, with the
    // reason in error, when it fails.
    virtual bool writeText(StandardStream stream, std::u16string_view text,
                           std::error_code& error) = 0;
    // Reads at most size units of what the user typed on the input's console,
    // waiting for a line: the number read (the line's end as CR LF), 0 at
    // the end, -1 on a failure with the reason in error.
    virtual std::ptrdiff_t readText(char16_t* units, std::size_t size, std::error_code& error) = 0;
    // Asks an output stream's console to interpret escape sequences (colours
    // of the ansi formats): true when it now does or already did, false where
    // it cannot (consoles before Windows 10). The implementation puts the
    // console back as it was when it is destroyed.
    virtual bool enableEscapes(StandardStream stream) = 0;
};

// Output to a console: the command's UTF-8, written as UTF-16 (a character
// cut between two writes is joined; bytes that are not UTF-8 show as U+FFFD,
// one for each maximal subpart as platform/std/utf8.h decodes leniently). The first write that
// holds an escape (ESC) asks the console to interpret escapes; where it cannot, warnings (when not
// null) gets one line saying so.
class ConsoleOutput final : public ByteOutput {
public:
    ConsoleOutput(Console& console, StandardStream stream, ByteOutput* warnings)
        : console_(console), stream_(stream), warnings_(warnings) {}
    bool write(std::string_view bytes, std::error_code& error) override;

    // The most UTF-16 units handed to the console in one write.
    static constexpr std::size_t kMaxWrite = 8192;

private:
    Console& console_;
    StandardStream stream_;
    ByteOutput* warnings_;
    bool escapesAsked_ = false;
    std::string cut_;  // the start of a character whose other bytes come next
    std::u16string text_;
};

// Input from a console: what the user types, as UTF-8. Ctrl+Z (U+001A) ends
// the input, as it does for the console's own programs; what came before it
// on the line is read.
class ConsoleInput final : public Utf16Input {
public:
    explicit ConsoleInput(Console& console) : console_(console) {}
    bool isText() const override { return true; }

protected:
    std::ptrdiff_t readUnits(char16_t* units, std::size_t size, std::error_code& error) override;

private:
    Console& console_;
    bool ended_ = false;
};

// The command's three standard streams: each console window through its text
// (above), every other stream as the bytes given for it.
struct StandardStreams {
    std::unique_ptr<ByteInput> in;
    std::unique_ptr<ByteOutput> err;  // before out, which warns to it
    std::unique_ptr<ByteOutput> out;
};
StandardStreams ChooseStreams(Console& console, std::unique_ptr<ByteInput> inBytes,
                              std::unique_ptr<ByteOutput> outBytes,
                              std::unique_ptr<ByteOutput> errBytes);

}  // namespace tintwell::tools
