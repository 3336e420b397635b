#include "app/openfile.h"

#include "app/encoding.h"
#include "passport/file.h"
#include "passport/io_codes.h"
#include "passport/posix_file_system.h"
#include "passport/read.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

[[noreturn]] void ThrowErrno(int error)
{
    throw passport::IOError(passport::CodeOfErrno(error));
}

// Closes the descriptor however the reading ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The reader's own words for such a file, as a sentence of the shell's reports (UTF-8).
std::string TooLargeSentence()
{
    QString sentence = FromCp1251(passport::FileTooLargeMessage());
    sentence[0] = sentence[0].toUpper();
    return sentence.toStdString();
}

} // namespace

FileTooLargeError::FileTooLargeError() : std::runtime_error(TooLargeSentence()) {}

std::string ReadPassportBytes(const std::filesystem::path& path)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        ThrowErrno(errno);
    const Descriptor file(fd);

    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        ThrowErrno(errno);
    // A folder, a pipe or a device is no passport; the save refuses the same with this code.
    if (!S_ISREG(st.st_mode))
        throw passport::IOError(passport::io_code::kAccessDenied);
    if (static_cast<std::uintmax_t>(st.st_size) > passport::kMaxPassportFileSize)
        throw FileTooLargeError();

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::array<char, 1 << 14> buffer{};
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
        // The file may have grown since its size was taken.
        if (bytes.size() > passport::kMaxPassportFileSize)
            throw FileTooLargeError();
    }
}

} // namespace shell
