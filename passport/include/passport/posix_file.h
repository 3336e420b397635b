// Small pieces of POSIX file handling for reading files that the user names or sends.
#pragma once

#include <cstddef>
#include <string>
#include <unistd.h>
#include <utility>

namespace passport {

// A file descriptor that closes itself.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Appends what `fd` holds up to its end, or until `bytes` holds `limit` bytes; returns the errno
// of a failed read, or 0.
int ReadUpTo(int fd, std::size_t limit, std::string& bytes);

} // namespace passport
