// The program's command line. Only --help and --version are options, and both are answered on
// standard output before anything needs a display; any other option is refused. Qt's own options
// are refused as well: the window's style, frame and title are fixed, and what Qt may still be
// told (the platform, the display, the scale) it reads from its environment variables.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace shell {

struct CommandLine {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    // The plain arguments, in order; after "--" every argument is plain. The program opens
    // nothing yet: these are where a file to open will come from.
    std::vector<std::string> files;
};

// Reads the arguments after the program's name. An option it does not know gives a short
// message instead.
std::variant<CommandLine, std::string> ParseCommandLine(std::span<const char* const> args);

std::string HelpText();

// "passport <version>" and a line feed.
std::string VersionText();

// Answers --help and --version on standard output, or refuses a bad option on standard error,
// and then gives the exit code: 0, or 2 for bad usage. Gives nothing when the program is to run.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv);

} // namespace shell
