/*
 * Turns the parsed arguments into either an exit code, once help, version or an error has been
 * printed, or the command line to run with.
 */
#include "shell/commandline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace shell {

namespace {

constexpr int kExitBadUsage = 2;

// Prints an answer; a failed write (to a full disk, say) is reported, not passed over.
int Answer(const std::string& text)
{
    // Standard output may be buffered, so without the flush a failed write could surface only at
    // exit, after 0 was returned.
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "passport: не удалось записать в стандартный вывод: %s\n",
                 std::strerror(errno));
    return 1;
}

} // namespace

std::variant<int, CommandLine> AnswerCommandLine(int argc, const char* const* argv)
{
    // Leaves out the program's name: argc 3 gives 2 arguments, and argc 0 gives none, where a bare
    // argc - 1 would wrap to a huge count.
    const auto count = static_cast<std::size_t>(argc > 1 ? argc - 1 : 0);
    const auto parsed = frontend::ParseCommandLine(std::span<const char* const>(argv + 1, count));
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "passport: %s\n%sСправка: passport --help\n", error->c_str(),
                     frontend::UsageText().c_str());
        return kExitBadUsage;
    }
    const CommandLine& commandLine = std::get<CommandLine>(parsed);
    switch (commandLine.request) {
    case CommandLine::Request::Help:
        return Answer(frontend::HelpText());
    case CommandLine::Request::Version:
        return Answer(frontend::VersionText());
    case CommandLine::Request::Run:
        break;
    }
    return commandLine;
}

} // namespace shell
