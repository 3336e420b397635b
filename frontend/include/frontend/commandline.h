// The program's command line, the same for every front end: at most one passport file to open,
// and the options --help and --version; any other option is refused.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace frontend {

struct CommandLine {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    // The passport file to open: the one plain argument. After "--" every argument is plain.
    std::optional<std::string> file;
};

// Reads the arguments after the program's name, in UTF-8. An option it does not know, a second
// file (the program has one window, for one passport) or a file beside --help or --version gives
// a short message instead.
std::variant<CommandLine, std::string> ParseCommandLine(std::span<const char* const> args);

// The synopsis, which bad usage shows too, and the whole help that --help shows.
std::string UsageText();
std::string HelpText();

// "passport <version>" and a line feed.
std::string VersionText();

} // namespace frontend
