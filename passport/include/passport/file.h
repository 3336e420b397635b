// The passport text file: <ID>.txt in the current directory, 56 Windows-1251 entries.
#pragma once

#include "passport/record.h"

#include <stdexcept>
#include <string>

namespace passport {

// A failed file operation. code() is one of the codes of io_codes.h, the same on every platform
// (2, 3, 4, 5, 32, 112, ...); what() is the English message chosen from it. systemError() is the
// errno of the cause, for callers that word causes themselves: the one the operating system
// gave or, for a refusal of the program's own, the one that stands for the same cause; 0 when
// none is known.
class IOError : public std::runtime_error {
public:
    explicit IOError(int code, int systemError = 0);
    int code() const noexcept { return code_; }
    int systemError() const noexcept { return systemError_; }

private:
    int code_;
    int systemError_;
};

// "File not found", "Invalid filename", ... or "I/O error <code>".
std::string IOErrorMessage(int code);

// The file's name: the identifier's text exactly as typed, then ".txt".
std::string PassportFileName(const TPassport& passport);

// The file's bytes: all 56 entries, each ending in CR LF.
std::string FormatPassportFile(const TPassport& passport);

// Writes the file in the current directory, replacing an earlier one without a question. The old
// file stays as it was unless the new one is complete. Throws IOError on failure.
void WritePassportFile(const TPassport& passport);

} // namespace passport
