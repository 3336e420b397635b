// The one Russian vocabulary of the tool for what the operating system reports. Every message
// that tells why a file, a folder or an output failed takes its words from here.
#pragma once

#include "passport/file.h"

#include <string>

namespace passport::collect {

// "нет доступа", "нет такого файла или папки", "открыто слишком много файлов", ... for an errno.
// An errno without words of its own is named by its symbol, where the system tells it, never by
// its number alone.
std::string SystemErrorText(int errnum);
// The same for either kind of the system's errors: a Windows error code has words of its own,
// the same as an errno's where the cause is the same.
std::string SystemErrorText(const SystemError& error);

// Why the core's safe replace failed: its system error in the words above, or the cause of a
// refusal that the program made on its own.
std::string IOErrorText(const IOError& error);

// A failure of the tool's own means, not of a file, such as too many open files: the run stops
// with it, writes no table and leaves the old one as it was. `message` says why.
struct RunFailure {
    std::string message;
};

// The platform's part of the vocabulary, each platform's in a file of its own: the words of the
// errno values that only some systems have, and of Windows' error codes.
std::string OtherErrnoText(int errnum);
std::string WindowsErrorText(unsigned long code);

} // namespace passport::collect
