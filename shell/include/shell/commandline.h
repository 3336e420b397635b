// The program's command line: at most one passport file to open, and the options --help and
// --version, both answered on standard output before anything needs a display; any other option
// is refused. Qt's own options are refused as well: the window's style, frame and title are
// fixed, and what Qt may still be told (the platform, the display, the scale) it reads from its
// environment variables.
#pragma once

#include "frontend/commandline.h"

#include <string>
#include <variant>

namespace shell {

using frontend::CommandLine;

// Answers --help and --version on standard output, or refuses a bad command line on standard
// error, and then gives the exit code: 0, or 2 for bad usage. When the program is to run, gives
// the command line instead.
std::variant<int, CommandLine> AnswerCommandLine(int argc, const char* const* argv);

} // namespace shell
