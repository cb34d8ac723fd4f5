// UTF-16 input handed on as UTF-8, and the input read by what its first bytes say.
#include "tools/tintwell-fade/text_input.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/std/utf16.h"
#include "platform/std/utf8.h"

namespace tintwell::tools {
namespace {

using platform::stdlib::appendCodePoint;
using platform::stdlib::characterOfPair;
using platform::stdlib::isHighSurrogate;
using platform::stdlib::isLowSurrogate;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

// The byte order of UTF-16 without a byte-order mark: the first units (at
// least 2, at most 32) each hold one zero byte, always in the same place, and
// one that is not zero. Text in UTF-8 never has a zero byte in every other
// place; UTF-16 of the characters up to U+00FF (what a chat line mostly
// holds) always has. One unit is too little to tell: "\0\n" is a line that
// holds a NUL as much as it is a line break in UTF-16.
std::optional<ByteOrder> Utf16ByZeros(std::string_view head) {
    const std::size_t units = std::min<std::size_t>(head.size() / 2, 32);
    if (units < 2) return std::nullopt;
    bool little = true, big = true;
    for (std::size_t k = 0; k < units; ++k) {
        const bool firstZero = head[2 * k] == '\0', secondZero = head[2 * k + 1] == '\0';
        little = little && !firstZero && secondZero;
        big = big && firstZero && !secondZero;
    }
    if (little) return ByteOrder::kLittleEndian;
    if (big) return ByteOrder::kBigEndian;
    return std::nullopt;
}

// Whether more bytes could still make head a byte-order mark.
bool CouldBecomeMark(std::string_view head) {
    for (const std::string_view mark : {kUtf8Mark, kUtf16LittleMark, kUtf16BigMark}) {
        if (head.size() < mark.size() && mark.starts_with(head)) return true;
    }
    return false;
}

class InputStartErrors final : public std::error_category {
public:
    const char* name() const noexcept override { return "input start"; }
    std::string message(int code) const override {
        switch (static_cast<InputStartError>(code)) {
            case InputStartError::kUtf16NotSingleBytes:
                return "it is UTF-16 (it starts with a UTF-16 byte-order mark), and --encoding "
                       "cp1252 reads single bytes: leave --encoding out to read it as UTF-16";
            case InputStartError::kUtf16WithoutMarkNotSingleBytes:
                return "it looks like UTF-16 (a zero byte in every other place), and --encoding "
                       "cp1252 reads single bytes: leave --encoding out to read it as UTF-16";
            case InputStartError::kUtf16EndsInsideCharacter:
                return "the UTF-16 input ends in the middle of a character (an odd number of "
                       "bytes); what follows its last line break is not faded";
        }
        return "unknown input problem";
    }
};

}  // namespace

void Utf16ToUtf8::put(const char16_t* units, std::size_t count, std::string& out) {
    for (std::size_t k = 0; k < count; ++k) {
        const char16_t unit = units[k];
        if (high_ != 0) {
            const char16_t high = high_;
            high_ = 0;
            if (isLowSurrogate(unit)) {
                appendCodePoint(characterOfPair(high, unit), out);
                continue;
            }
            appendCodePoint(high, out);  // lone: in the form the UTF-8 check refuses
        }
        if (isHighSurrogate(unit)) {
            high_ = unit;
        } else {
            appendCodePoint(unit, out);
        }
    }
}

void Utf16ToUtf8::finish(std::string& out) {
    if (high_ != 0) appendCodePoint(high_, out);
    high_ = 0;
}

std::ptrdiff_t Utf16Input::read(char* buffer, std::size_t size, std::error_code& error) {
    for (;;) {
        if (at_ < ready_.size()) {
            const std::size_t n = std::min(size, ready_.size() - at_);
            std::memcpy(buffer, ready_.data() + at_, n);
            at_ += n;
            return static_cast<std::ptrdiff_t>(n);
        }
        ready_.clear();
        at_ = 0;
        if (ended_) return 0;
        const std::ptrdiff_t got = readUnits(units_.data(), units_.size(), error);
        if (got < 0) return -1;
        if (got == 0) {
            ended_ = true;
            decoder_.finish(ready_);
        } else {
            decoder_.put(units_.data(), static_cast<std::size_t>(got), ready_);
        }
    }
}

const std::error_category& InputStartCategory() {
    static const InputStartErrors category;
    return category;
}

// UTF-16 bytes of either order from the input, after its byte-order mark if it has one.
class InputByStart::Utf16Bytes final : public Utf16Input {
public:
    // first: the bytes read already; ended: whether the input ended after them.
    Utf16Bytes(ByteInput& in, bool bigEndian, std::string first, bool ended)
        : in_(in), bigEndian_(bigEndian), bytes_(std::move(first)), ended_(ended) {}

protected:
    std::ptrdiff_t readUnits(char16_t* units, std::size_t size, std::error_code& error) override {
        while (bytes_.size() < 2 && !ended_) {
            const std::size_t had = bytes_.size();
            bytes_.resize(had + 2 * size);
            const std::ptrdiff_t got = in_.read(bytes_.data() + had, 2 * size, error);
            bytes_.resize(had + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
            if (got < 0) return -1;
            if (got == 0) ended_ = true;
        }
        if (bytes_.size() < 2) {
            if (bytes_.empty()) return 0;
            // A byte left over, half a unit: the input was cut short.
            bytes_.clear();
            error = std::error_code(static_cast<int>(InputStartError::kUtf16EndsInsideCharacter),
                                    InputStartCategory());
            return -1;
        }
        const std::size_t n = std::min(size, bytes_.size() / 2);
        for (std::size_t k = 0; k < n; ++k) {
            const auto first = static_cast<unsigned char>(bytes_[2 * k]);
            const auto second = static_cast<unsigned char>(bytes_[2 * k + 1]);
            units[k] =
                static_cast<char16_t>(bigEndian_ ? first << 8 | second : second << 8 | first);
        }
        bytes_.erase(0, 2 * n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    ByteInput& in_;
    bool bigEndian_;
    std::string bytes_;  // read and not yet made units
    bool ended_;
};

std::ptrdiff_t InputByStart::begin(char* buffer, std::size_t size, std::error_code& error) {
    begun_ = true;
    bool ended = false;
    for (;;) {
        const std::ptrdiff_t got = in_.read(buffer, size, error);
        if (got < 0) return -1;
        head_.append(buffer, static_cast<std::size_t>(got));
        ended = got == 0;
        if (ended || !CouldBecomeMark(head_)) break;
    }
    const std::string_view head = head_;
    const bool little = head.starts_with(kUtf16LittleMark);
    if (little || head.starts_with(kUtf16BigMark)) {
        if (start_ == InputStart::kSingleBytes) {
            error = std::error_code(static_cast<int>(InputStartError::kUtf16NotSingleBytes),
                                    InputStartCategory());
            return -1;
        }
        utf16_ = std::make_unique<Utf16Bytes>(in_, !little, head_.substr(2), ended);
        head_.clear();
        return utf16_->read(buffer, size, error);
    }
    // Told from the first read alone, with no wait for more (a terminal's short
    // first line would keep it waiting); a console's text is UTF-16 already.
    if (const auto order = in_.isText() ? std::nullopt : Utf16ByZeros(head)) {
        if (start_ == InputStart::kSingleBytes) {
            error =
                std::error_code(static_cast<int>(InputStartError::kUtf16WithoutMarkNotSingleBytes),
                                InputStartCategory());
            return -1;
        }
        utf16WithoutMark_ = order;
        utf16_ = std::make_unique<Utf16Bytes>(in_, order == ByteOrder::kBigEndian, head_, ended);
        head_.clear();
        return utf16_->read(buffer, size, error);
    }
    if (start_ == InputStart::kUtf8 && head.starts_with(kUtf8Mark)) head_.erase(0, 3);
    if (head_.empty() && ended) return 0;  // asking again could wait on a console
    return read(buffer, size, error);
}

std::ptrdiff_t InputByStart::read(char* buffer, std::size_t size, std::error_code& error) {
    if (!begun_) return begin(buffer, size, error);
    if (utf16_) return utf16_->read(buffer, size, error);
    if (headAt_ < head_.size()) {
        const std::size_t n = std::min(size, head_.size() - headAt_);
        std::memcpy(buffer, head_.data() + headAt_, n);
        headAt_ += n;
        if (headAt_ == head_.size()) {
            head_ = std::string();
            headAt_ = 0;
        }
        return static_cast<std::ptrdiff_t>(n);
    }
    return in_.read(buffer, size, error);
}

}  // namespace tintwell::tools
