// In-memory streams for the command's tests: input handed out in pieces, output that can fail;
// and the command run on them.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/std/file_store.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/fade_command.h"

namespace tintwell::tools::testing {

// Hands out its bytes at most piece bytes per read; onRead runs before each
// read (a test can look at what was written while the command would wait).
class MemoryInput : public ByteInput {
public:
    explicit MemoryInput(std::string bytes, std::size_t piece = 1 << 20)
        : bytes_(std::move(bytes)), piece_(piece) {}

    std::ptrdiff_t read(char* buffer, std::size_t size, std::error_code& error) override {
        ++reads;
        if (onRead) onRead();
        if (failAfter && at_ >= *failAfter) {
            error = std::make_error_code(std::errc::io_error);
            return -1;
        }
        const std::size_t n = std::min({size, piece_, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

    std::size_t consumed() const { return at_; }

    int reads = 0;
    std::function<void()> onRead;
    std::optional<std::size_t> failAfter;  // reads fail once this many bytes are out

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

// Collects what is written; fails with failure once it holds room bytes.
class MemoryOutput : public ByteOutput {
public:
    bool write(std::string_view bytes, std::error_code& error) override {
        ++writes;
        if (room && text.size() + bytes.size() > *room) {
            text.append(bytes.substr(0, *room - std::min(*room, text.size())));
            error = std::make_error_code(failure);
            return false;
        }
        text.append(bytes);
        return true;
    }

    std::string text;
    int writes = 0;
    std::optional<std::size_t> room;
    std::errc failure = std::errc::no_space_on_device;
};

// What a run of the command wrote and how it ended.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// The command as it runs from the build: the sample palettes under fades/ are its shipped ones.
inline CommandEnvironment Environment(std::string colorTerm = "", bool outputIsTerminal = false) {
    static platform::stdlib::StdFileStore files;
    CommandEnvironment environment{
        std::move(colorTerm), {std::string(TINTWELL_SOURCE_DIR) + "/fades"}, &files};
    environment.outputIsTerminal = outputIsTerminal;
    return environment;
}

// Runs the command on input handed out at most piece bytes per read.
inline Result RunCommand(std::vector<std::string> args, const std::string& input = "",
                         const CommandEnvironment& environment = Environment(),
                         std::size_t piece = 1 << 20) {
    MemoryInput in(input, piece);
    MemoryOutput out, err;
    const int status = RunFadeCommand(args, in, out, err, environment);
    return {status, out.text, err.text};
}

}  // namespace tintwell::tools::testing
