// The command's streams on console windows: UTF-8 to and from the console's UTF-16, and the
// choice of stream for each of standard input, output and error.
#include "tools/tintwell-fade/console.h"

#include <algorithm>

#include "platform/std/utf16.h"
#include "platform/std/utf8.h"

namespace tintwell::tools {
namespace {

constexpr std::string_view kNoEscapes =
    "tintwell-fade: this console shows colour escapes as text (Windows 10 and later can show "
    "them as colours); --format html writes a page that shows the colours\n";

}  // namespace

bool ConsoleOutput::write(std::string_view bytes, std::error_code& error) {
    if (!escapesAsked_ && bytes.find('\x1B') != bytes.npos) {
        escapesAsked_ = true;
        if (!console_.enableEscapes(stream_) && warnings_ != nullptr) {
            std::error_code ignored;  // the warning is a courtesy
            warnings_->write(kNoEscapes, ignored);
        }
    }
    std::string_view whole = bytes;
    if (!cut_.empty()) {
        cut_.append(bytes);
        whole = cut_;
    }
    const std::size_t cut = whole.size() - platform::stdlib::utf8UnfinishedTail(whole);
    text_ = platform::stdlib::decodeUtf8Lenient(whole.substr(0, cut));
    cut_ = std::string(whole.substr(cut));
    std::u16string_view left = text_;
    while (!left.empty()) {
        std::size_t n = std::min(left.size(), kMaxWrite);
        // A surrogate pair stays in one write.
        if (n < left.size() && platform::stdlib::isHighSurrogate(left[n - 1])) --n;
        if (!console_.writeText(stream_, left.substr(0, n), error)) return false;
        left.remove_prefix(n);
    }
    return true;
}

std::ptrdiff_t ConsoleInput::readUnits(char16_t* units, std::size_t size, std::error_code& error) {
    if (ended_) return 0;
    const std::ptrdiff_t got = console_.readText(units, size, error);
    if (got <= 0) return got;
    const char16_t* end = units + got;
    const char16_t* stop = std::find(static_cast<const char16_t*>(units), end, u'\x1A');
    if (stop == end) return got;
    ended_ = true;
    return stop - units;
}

StandardStreams ChooseStreams(Console& console, std::unique_ptr<ByteInput> inBytes,
                              std::unique_ptr<ByteOutput> outBytes,
                              std::unique_ptr<ByteOutput> errBytes) {
    StandardStreams streams;
    streams.in = console.isConsole(StandardStream::kInput) ? std::make_unique<ConsoleInput>(console)
                                                           : std::move(inBytes);
    streams.err = console.isConsole(StandardStream::kError)
                      ? std::make_unique<ConsoleOutput>(console, StandardStream::kError, nullptr)
                      : std::move(errBytes);
    streams.out =
        console.isConsole(StandardStream::kOutput)
            ? std::make_unique<ConsoleOutput>(console, StandardStream::kOutput, streams.err.get())
            : std::move(outBytes);
    return streams;
}

}  // namespace tintwell::tools
