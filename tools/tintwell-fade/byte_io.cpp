// The command's byte streams on file descriptors, and the output buffer.
#include "tools/tintwell-fade/byte_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tintwell::tools {
namespace {

// The most one system call is asked to move (the Windows C runtime counts in int).
constexpr std::size_t kMaxChunk = 1 << 30;

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

void OutputBuffer::append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kCapacity);
        char* at = reserve(n);
        std::memcpy(at, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

bool OutputBuffer::flush() {
    if (used_ != 0 && !error_) {
        out_.write(std::string_view(buffer_.data(), used_), error_);
    }
    used_ = 0;
    return !error_;
}

std::ptrdiff_t FdInput::read(char* buffer, std::size_t size, std::error_code& error) {
    for (;;) {
#ifdef _WIN32
        const int got = ::_read(fd_, buffer, static_cast<unsigned>(std::min(size, kMaxChunk)));
#else
        const ssize_t got = ::read(fd_, buffer, std::min(size, kMaxChunk));
#endif
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        error = LastError();
        return -1;
    }
}

bool FdOutput::write(std::string_view bytes, std::error_code& error) {
    while (!bytes.empty()) {
#ifdef _WIN32
        const int wrote =
            ::_write(fd_, bytes.data(), static_cast<unsigned>(std::min(bytes.size(), kMaxChunk)));
#else
        const ssize_t wrote = ::write(fd_, bytes.data(), std::min(bytes.size(), kMaxChunk));
#endif
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = wrote < 0 ? LastError() : std::make_error_code(std::errc::io_error);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

}  // namespace tintwell::tools
