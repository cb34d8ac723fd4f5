// The command's byte streams: where input comes from and output goes, and the buffer in between.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tintwell::tools {

// A source of bytes (standard input, or memory in tests).
class ByteInput {
public:
    virtual ~ByteInput() = default;
    // Reads at most size bytes into buffer, waiting until at least one is
    // there: the number read, 0 at the end of the input, or -1 on a failure
    // whose reason is then in error.
    virtual std::ptrdiff_t read(char* buffer, std::size_t size, std::error_code& error) = 0;
    // Whether the bytes are text already made UTF-8 (a console's typed
    // lines), which no --encoding applies to.
    virtual bool isText() const { return false; }
};

// A destination of bytes (standard output or error, or memory in tests).
class ByteOutput {
public:
    virtual ~ByteOutput() = default;
    // Writes all the bytes, or fails with the reason in error (a reader that
    // has gone away is std::errc::broken_pipe).
    virtual bool write(std::string_view bytes, std::error_code& error) = 0;
};

// Collects output and hands it on in large writes. After the first failed
// write it keeps the reason and drops everything written later.
class OutputBuffer {
public:
    static constexpr std::size_t kCapacity = 128 * 1024;

    explicit OutputBuffer(ByteOutput& out) : out_(out), buffer_(kCapacity) {}

    // Room for at least n bytes (n <= kCapacity) at the returned place; the
    // caller writes there and then calls commit with the end of what it wrote.
    char* reserve(std::size_t n) {
        if (buffer_.size() - used_ < n) flush();
        return buffer_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    void append(std::string_view bytes);
    void append(char c) { *reserve(1) = c, ++used_; }

    // Hands the collected bytes on. False once any write has failed.
    bool flush();
    bool failed() const { return static_cast<bool>(error_); }
    const std::error_code& error() const { return error_; }

private:
    ByteOutput& out_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::error_code error_;
};

// Standard streams by file descriptor (POSIX) or C runtime descriptor (Windows).
class FdInput final : public ByteInput {
public:
    explicit FdInput(int fd) : fd_(fd) {}
    std::ptrdiff_t read(char* buffer, std::size_t size, std::error_code& error) override;

private:
    int fd_;
};

class FdOutput final : public ByteOutput {
public:
    explicit FdOutput(int fd) : fd_(fd) {}
    bool write(std::string_view bytes, std::error_code& error) override;

private:
    int fd_;
};

}  // namespace tintwell::tools
