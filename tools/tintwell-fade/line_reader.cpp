// Lines of the command's input, read in large blocks (see line_reader.h).
#include "tools/tintwell-fade/line_reader.h"

#include <cstring>
#include <utility>

namespace tintwell::tools {

LineReader::LineReader(ByteInput& in, std::size_t maxLine, std::function<void()> beforeWait,
                       InputStart start)
    : in_(in, start), maxLine_(maxLine), beforeWait_(std::move(beforeWait)), block_(kBlock) {}

bool LineReader::fill() {
    if (atEnd_) return false;
    if (beforeWait_) beforeWait_();
    const std::ptrdiff_t got = in_.read(block_.data(), block_.size(), error_);
    begin_ = 0;
    end_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (got <= 0) atEnd_ = true;
    return got > 0;
}

LineReader::Status LineReader::next() {
    carry_.clear();
    bool skipping = false;
    for (;;) {
        if (begin_ == end_ && !fill()) {
            if (error_) return Status::kError;
            if (skipping) return Status::kTooLong;
            if (carry_.empty()) return Status::kEnd;
            line_ = carry_;  // the last line has no LF
            return Status::kLine;
        }
        const char* start = block_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - start) : available;
        begin_ += length + (lf != nullptr ? 1 : 0);
        if (!skipping && carry_.size() + length > maxLine_) {
            skipping = true;
            carry_.clear();
            carry_.shrink_to_fit();
        }
        if (lf != nullptr) {
            if (skipping) return Status::kTooLong;
            if (carry_.empty()) {
                line_ = std::string_view(start, length);  // wholly in the block: no copy
            } else {
                carry_.append(start, length);
                line_ = carry_;
            }
            return Status::kLine;
        }
        if (!skipping) carry_.append(start, length);
    }
}

}  // namespace tintwell::tools
