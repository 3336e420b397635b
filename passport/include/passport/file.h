// The passport text file: <ID>.txt in the current directory, 56 Windows-1251 entries.
#pragma once

#include "passport/record.h"

#include <stdexcept>
#include <string>

namespace passport {

// The operating system's own report of a failed call, marked with the kind of system that gave
// it, so that an errno never passes for a Windows error code or the other way round.
class SystemError {
public:
    constexpr SystemError() = default;
    static constexpr SystemError FromErrno(int error)
    {
        return {Kind::Errno, static_cast<unsigned long>(error)};
    }
    static constexpr SystemError FromWindows(unsigned long error) { return {Kind::Windows, error}; }

    // The errno of the failed call, or 0 when the system gave none.
    constexpr int errnoValue() const noexcept
    {
        return kind_ == Kind::Errno ? static_cast<int>(value_) : 0;
    }
    // The GetLastError() value of the failed call, or 0 when the system gave none.
    constexpr unsigned long windowsError() const noexcept
    {
        return kind_ == Kind::Windows ? value_ : 0;
    }

    friend constexpr bool operator==(const SystemError&, const SystemError&) = default;

private:
    enum class Kind : unsigned char { None, Errno, Windows };
    constexpr SystemError(Kind kind, unsigned long value) : kind_(kind), value_(value) {}

    Kind kind_ = Kind::None;
    unsigned long value_ = 0;
};

// What the program refused on its own, before the system was asked: the same words on every
// platform.
enum class Refusal : unsigned char {
    None,
    InvalidName, // a name that the file system cannot hold, or would read as another one
    ReadOnly,    // a file that may not be changed
    Folder,      // a folder where the file should be
    Link,        // a symbolic link or another reparse point, which is never followed
    NotAFile,    // a device, a pipe, a socket, ...
};

// A failed file operation. code() is one of the codes of io_codes.h, the same on every platform
// (2, 3, 4, 5, 32, 112, ...); what() is the English message chosen from it. For callers that word
// causes themselves it says what it stems from: either the system's own error or a refusal of
// the program's own (or neither, when nothing more is known).
class IOError : public std::runtime_error {
public:
    explicit IOError(int code);
    IOError(int code, SystemError systemError);
    IOError(int code, Refusal refusal);
    int code() const noexcept { return code_; }
    SystemError systemError() const noexcept { return systemError_; }
    Refusal refusal() const noexcept { return refusal_; }

private:
    int code_;
    SystemError systemError_;
    Refusal refusal_ = Refusal::None;
};

// "File not found", "Invalid filename", ... or "I/O error <code>".
std::string IOErrorMessage(int code);

// The file's name: the identifier's text exactly as typed, then ".txt".
std::string PassportFileName(const TPassport& passport);

// The file's bytes: all 56 entries, each ending in CR LF.
std::string FormatPassportFile(const TPassport& passport);

// Writes the file in the current directory, replacing an earlier one without a question. The old
// file stays as it was unless the new one is complete. Throws IOError on failure, and
// UnwritableValueError (field_text.h), before anything is created, for a value that would break
// the file's lines.
void WritePassportFile(const TPassport& passport);

} // namespace passport
