// Handlers that Qt calls through a signal run inside Qt's own frames, which are not built to be
// unwound by an exception. Guarded() wraps such a handler so that what it throws is caught at the
// connection and reported like any error that escapes an event handler; the program goes on.
#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace shell {

// Shows the error report of the running application. Without the program's own application
// object (a test on a plain QApplication) the error is thrown again, to the caller of the signal.
void ReportEscapedError(const std::exception_ptr& error);

template <typename Handler> auto Guarded(Handler handler)
{
    return [handler = std::move(handler)]() {
        try {
            std::invoke(handler);
        } catch (...) {
            ReportEscapedError(std::current_exception());
        }
    };
}

} // namespace shell
