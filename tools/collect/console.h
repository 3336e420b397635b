// The tool's own streams: the arguments it was started with, and the text that it says on
// standard output and standard error. The operating system's part is here alone, with one
// implementation for each platform: POSIX takes bytes as they are, a Windows console takes
// characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace passport::collect::console {

// The arguments after the program's name, as UTF-8 wherever the system has them in another form
// (Windows keeps its command line in UTF-16).
std::vector<std::string> Arguments(int argc, char* argv[]);

enum class Stream { Output, Error };

// Whether the stream is a terminal: a terminal on POSIX, a console window on Windows.
bool IsTerminal(Stream stream);

// Writes UTF-8 text, lines ended by LF, as the stream takes text: on POSIX as it is; on a Windows
// console as its characters, whatever the console's code page; elsewhere on Windows as UTF-8
// with lines ended by CR LF. Best effort: a stream that takes nothing more (a pipe whose reader
// has gone) costs the text and nothing else.
void Write(Stream stream, std::string_view text);

// What takes a line of progress off a terminal, leaving the cursor at its beginning.
std::string_view EraseLine();

} // namespace passport::collect::console
