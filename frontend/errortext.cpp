/*
 * Turns errors into text for the user. DescribeError rethrows the exception to learn its type and
 * message, and FormatStartupError joins such a pair with a module and an address.
 * UnhandledErrorText only finishes a message's punctuation.
 */
#include "frontend/errortext.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace frontend {

namespace {

std::string Demangle(const char* name)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

} // namespace

ErrorDescription DescribeError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return {Demangle(typeid(e).name()), e.what()};
    } catch (...) {
        // Not a std::exception: only its type is known, and the report names it, so that the
        // error is never passed over with an empty box.
        const std::type_info* type = abi::__cxa_current_exception_type();
        std::string kind = type ? Demangle(type->name()) : std::string("unknown");
        return {kind, "Exception of type " + kind};
    }
}

std::string UnhandledErrorText(std::string message)
{
    // Compared as an unsigned byte: a last letter, Latin or Cyrillic in UTF-8 (0x80 or more), gets
    // a full stop, while "!" (0x21) and "." itself do not.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

StartupErrorText FormatStartupError(const ErrorDescription& error, std::string_view module,
                                    const void* address)
{
    // Room for "0x", two hex digits per byte and the closing null: 19 characters with 8-byte
    // pointers.
    char where[2 + 2 * sizeof(void*) + 1];
    std::snprintf(where, sizeof where, "%p", address);
    StartupErrorText text;
    text.heading =
        "Exception " + error.kind + " in module " + std::string(module) + " at " + where + ".";
    text.message = error.message;
    if (!text.message.empty() && text.message.back() != '.')
        text.message += '.';
    return text;
}

} // namespace frontend
