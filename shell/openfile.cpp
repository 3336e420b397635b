#include "shell/openfile.h"

#include "passport/file.h"
#include "passport/io_codes.h"
#include "passport/posix_file.h"
#include "passport/posix_file_system.h"
#include "passport/read.h"
#include "shell/encoding.h"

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
    const passport::UniqueFd file(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file)
        ThrowErrno(errno);

    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        ThrowErrno(errno);
    // A folder, a pipe or a device is no passport; the save refuses the same with this code.
    if (!S_ISREG(st.st_mode))
        throw passport::IOError(passport::io_code::kAccessDenied);
    if (static_cast<std::uintmax_t>(st.st_size) > passport::kMaxPassportFileSize)
        throw FileTooLargeError();

    // One byte more than a passport may have tells a file that has grown since its size was
    // taken.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
    if (const int error = passport::ReadUpTo(file.get(), passport::kMaxPassportFileSize + 1, bytes);
        error != 0)
        ThrowErrno(error);
    if (bytes.size() > passport::kMaxPassportFileSize)
        throw FileTooLargeError();
    return bytes;
}

} // namespace shell
