// The fast writer's reader of a line that is not all ASCII: its characters' starts and escape
// candidates, 64 bytes at a time, with four bytes readable from every start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "tools/tintwell-fade/formats/put.h"
#include "tools/tintwell-fade/formats/scanners.h"

namespace tintwell::tools::formats {

// The characters of a line, 64 bytes at a time: bit k of starts is set where a character not
// yet used starts at block[k], whose bytes are also at bytes[k], from where four can always be
// read (the last bytes of the line are read from a copy with room after them); bit k of
// candidates where it may need escaping (EscapeCandidates). Set up in place by start().
template <const PlainBytes& kPlain, bool kC1>
class MixedText {
public:
    MixedText() = default;
    MixedText(const MixedText&) = delete;  // bytes may point into the object
    MixedText& operator=(const MixedText&) = delete;

    const char* block = nullptr;
    const char* bytes = nullptr;
    std::uint64_t starts = 0;
    std::uint64_t candidates = 0;
    const char* end = nullptr;

    void start(std::string_view line) {
        block = line.data();
        end = line.data() + line.size();
        line_ = line.data();
        tailFrom_ = nullptr;
        load();
    }
    // The next 64 bytes.
    void advance() {
        block += 64;
        load();
    }

private:
    static constexpr std::ptrdiff_t kRoom = 64 + 3;
    static constexpr std::ptrdiff_t kLead = 80;  // at least kRoom

    void load() {
        if (end - block >= kRoom) {
            bytes = block;
        } else {
            if (tailFrom_ == nullptr) {  // at most kRoom - 1 bytes: two blocks of the copy
                tailFrom_ = block;
                const auto n = static_cast<std::size_t>(end - block);
                // Continuations after the line: no character starts there.
                std::memset(tail_ + kLead, 0x80, sizeof tail_ - kLead);
                if (end - line_ >= kLead) {
                    // The line's last kLead bytes, in one move of a fixed size.
                    std::memcpy(tail_ + n, end - kLead, kLead);
                } else if (n > 0) {
                    std::memcpy(tail_ + kLead, block, n);
                }
            }
            bytes = tail_ + kLead + (block - tailFrom_);
        }
        starts = CharacterStarts(bytes);
        candidates = EscapeCandidates<kPlain, kC1>(bytes);
    }

    const char* line_ = nullptr;
    const char* tailFrom_ = nullptr;  // where the copy starts in the line, at tail_ + kLead
    char tail_[kLead + 2 * 64 + 8];
};

}  // namespace tintwell::tools::formats
