// Interruptions on Windows: the console's control events, which Windows hands to a handler on a
// thread of their own (SetConsoleCtrlHandler). The process ends in that handler: returning from
// it for a console's closing or the session's end would let Windows end the process with the
// temporary file left behind.
#include "tools/collect/interruption.h"
#include "tools/collect/windows_text.h"

#include <windows.h>

namespace passport::collect::interruption {

namespace {

// The signal numbers of the C runtime that stand for the same events.
constexpr int kSigInt = 2;
constexpr int kSigHup = 1;
constexpr int kSigTerm = 15;
constexpr int kSigBreak = 21;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        Stop("нажатием Ctrl+C", 128 + kSigInt);
    case CTRL_BREAK_EVENT:
        Stop("нажатием Ctrl+Break", 128 + kSigBreak);
    case CTRL_CLOSE_EVENT:
        Stop("закрытием окна консоли", 128 + kSigHup);
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        Stop("завершением сеанса Windows", 128 + kSigTerm);
    default:
        return FALSE;
    }
}

} // namespace

void Start(const std::string& table)
{
    Begin(table);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RemoveTemporary(std::intptr_t folder, const std::string& name, std::intptr_t file) noexcept
{
    // The temporary file is open without sharing it for deleting: it goes once it is closed.
    if (file != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(file));
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(folder), path.data(),
                                        static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return;
        const bool fits = length < path.size();
        path.resize(length);
        if (fits)
            break;
    }
    if (!path.ends_with(L'\\'))
        path += L'\\';
    if (const std::optional<std::wstring> wide = WideOfUtf8(name))
        ::DeleteFileW((path + *wide).c_str());
}

void Exit(int code) noexcept
{
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
    ::ExitProcess(static_cast<UINT>(code));
}

} // namespace passport::collect::interruption
