// The texts of the two error reports: an error that escaped an event handler, and a failed start.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace frontend {

// What an error report says of an exception: its kind (the demangled type, "passport::IOError")
// and its message (what() of a std::exception, as UTF-8).
struct ErrorDescription {
    std::string kind;
    std::string message;
};

ErrorDescription DescribeError(const std::exception_ptr& error);

// The box text for an escaped error, from its Windows-1251 message: a full stop is appended only
// when the last byte lies above 46, the full stop's own code. So "File access denied" and "I/O
// error 32" get one, and so do "?" and ":", while ".", ")", "!", a blank and an empty message stay
// as they are.
std::string UnhandledErrorText(std::string message);

// The report of a failed start, as two lines: "Exception <kind> in module <module> at <address>."
// and the message, with a full stop appended unless it is empty or already ends in one.
struct StartupErrorText {
    std::string heading;
    std::string message;
};

StartupErrorText FormatStartupError(const ErrorDescription& error, std::string_view module,
                                    const void* address);

} // namespace frontend
