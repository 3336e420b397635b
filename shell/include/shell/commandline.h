// The program's command line: at most one passport file to open, and the options --help and
// --version, both answered on standard output before anything needs a display; any other option
// is refused. Qt's own options are refused as well: the window's style, frame and title are
// fixed, and what Qt may still be told (the platform, the display, the scale) it reads from its
// environment variables.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace shell {

struct CommandLine {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    // The passport file to open: the one plain argument. After "--" every argument is plain.
    std::optional<std::string> file;
};

// Reads the arguments after the program's name. An option it does not know, a second file (the
// program has one window, for one passport) or a file beside --help or --version gives a short
// message instead.
std::variant<CommandLine, std::string> ParseCommandLine(std::span<const char* const> args);

// The synopsis, which bad usage prints too, and the whole help that --help prints.
std::string UsageText();
std::string HelpText();

// "passport <version>" and a line feed.
std::string VersionText();

// Answers --help and --version on standard output, or refuses a bad command line on standard
// error, and then gives the exit code: 0, or 2 for bad usage. When the program is to run, gives
// the command line instead.
std::variant<int, CommandLine> AnswerCommandLine(int argc, const char* const* argv);

} // namespace shell
