// UiThread: what the thread that runs the program's windows needs before its first window, for
// as long as it lives: the controls of common controls 6, which the manifest asks for, and the
// single-threaded apartment that the screen readers' annotations of the controls live in.
#pragma once

#include <windows.h>

namespace winshell {

class UiThread {
public:
    UiThread();
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

private:
    HRESULT apartment_;
};

} // namespace winshell
