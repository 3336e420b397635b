#include "tools/collect/output.h"

#include "passport/atomic_write.h"
#include "passport/file.h"
#include "passport/posix_file.h"
#include "tools/collect/system_error.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace passport::collect {

namespace {

bool outputWasClosed = false;

} // namespace

std::optional<std::string> WriteTableFile(const std::string& path, const ByteSource& source)
{
    const std::filesystem::path target(path);
    try {
        WriteFileAtomically(SystemFileSystem(), target.parent_path().string(),
                            target.filename().string(), source);
    } catch (const IOError& error) {
        return IOErrorText(error);
    } catch (const SourceFailure& failure) {
        return failure.message;
    }
    return std::nullopt;
}

ByteSource FileBytes(const std::string& path, const std::string& failure)
{
    return [path, failure](const ByteSink& write) {
        const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd)
            throw SourceFailure{failure + SystemErrorText(errno)};
        std::string part;
        constexpr std::size_t kPart = 1 << 20;
        for (;;) {
            part.clear();
            if (const int error = ReadUpTo(fd.get(), kPart, part); error != 0)
                throw SourceFailure{failure + SystemErrorText(error)};
            if (part.empty())
                return;
            write(part);
        }
    };
}

std::optional<std::string> WriteToStandardOutput(std::string_view bytes)
{
    if (outputWasClosed)
        return SystemErrorText(EBADF);
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return SystemErrorText(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

void GuardStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == STDOUT_FILENO)
            outputWasClosed = true;
        // The lowest free descriptor is this one.
        ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
}

} // namespace passport::collect
