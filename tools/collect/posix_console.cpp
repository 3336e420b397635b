// The tool's streams on POSIX: bytes as they are.
#include "tools/collect/console.h"

#include <cerrno>
#include <unistd.h>

namespace passport::collect::console {

std::vector<std::string> Arguments(int argc, char* argv[])
{
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

bool IsTerminal(Stream stream)
{
    return ::isatty(stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void Write(Stream stream, std::string_view text)
{
    const int fd = stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
    // One write() may take only part of the text, so the rest is offered again until none is left.
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Any failure but an interrupted call drops the remaining text, and the caller is not
        // told.
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string_view EraseLine()
{
    // Returns to the first column, then erases to the line's end; the literal outlives the
    // returned view.
    return "\r\033[K";
}

} // namespace passport::collect::console
