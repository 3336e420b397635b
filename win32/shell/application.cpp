/*
 * Runs the program's message loop and owns the hidden window, title and icons that the rest of the
 * program shares. Each message taken by run or processMessages goes through dispatch, where an
 * installed filter may take it before Windows translates it. Errors that escape a handler end in
 * ReportEscapedError, which uses the current application's message box, or stderr when there is no
 * application.
 */
#include "winshell/application.h"

#include "frontend/errortext.h"
#include "frontend/title.h"
#include "passport/check.h"
#include "winshell/messagebox.h"
#include "winshell/text.h"

#include <cstdio>
#include <system_error>

namespace winshell {

namespace {

// Set at the end of the constructor and cleared by the destructor of the same object.
TApplication* g_application = nullptr;

constexpr wchar_t kWindowClass[] = L"TApplication";

std::wstring ExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated path returns the full buffer size, so only a smaller length proves that it
        // fitted. The buffer grows from 260 to 520, 1040 and so on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::u16string Lower(std::u16string_view text)
{
    std::wstring lower = Wide(text);
    if (!lower.empty())
        CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    return Utf16(lower);
}

HICON LoadMainIcon(HINSTANCE module, int metricX, int metricY)
{
    const int width = GetSystemMetrics(metricX);
    const int height = GetSystemMetrics(metricY);
    auto* icon = static_cast<HICON>(
        LoadImageW(module, L"MAINICON", IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
    // Without an icon resource in the module, a shared system icon stands in; being shared, it
    // must not be destroyed by the program.
    if (!icon)
        icon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(32512), IMAGE_ICON, width,
                                             height, LR_SHARED | LR_DEFAULTCOLOR));
    return icon;
}

[[noreturn]] void ThrowLastError(const char* what)
{
    // Must be called directly after the failed call, before another system call can replace the
    // last error.
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

} // namespace

TApplication::TApplication(HINSTANCE module)
    : module_(module), title_(Wide(frontend::ApplicationTitle(Utf16(ExecutablePath()), &Lower))),
      icon_(LoadMainIcon(module, SM_CXICON, SM_CYICON)),
      smallIcon_(LoadMainIcon(module, SM_CXSMICON, SM_CYSMICON))
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = module;
    windowClass.hIcon = icon_;
    windowClass.hIconSm = smallIcon_;
    windowClass.lpszClassName = kWindowClass;
    // An already registered class is accepted, so an application object can be built again in the
    // same process.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        ThrowLastError("RegisterClassEx");
    // Never shown: it owns the boxes, which therefore belong to no window of the form.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, title_.c_str(), WS_POPUP, 0, 0, 0, 0,
                              nullptr, nullptr, module, nullptr);
    if (!window_)
        ThrowLastError("CreateWindowEx");
    // Set last, so a constructor that throws leaves no pointer to a half-built object.
    g_application = this;
}

TApplication::~TApplication()
{
    if (g_application == this)
        g_application = nullptr;
    DestroyWindow(window_);
}

TApplication* TApplication::instance()
{
    return g_application;
}

bool TApplication::dispatch(MSG& message)
{
    // The filter sees a key before TranslateMessage does, so a key it takes produces no character
    // message either.
    const bool filtered =
        filter_ && Guarded([&] { return LRESULT{filter_(message)}; }, LRESULT{true}) != 0;
    if (!filtered) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

int TApplication::run()
{
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // 0 means WM_QUIT and -1 a failed call; both end the loop, since going on after -1 could
        // spin forever.
        if (got == 0 || got == -1)
            break;
        dispatch(message);
    }
    return static_cast<int>(message.wParam);
}

bool TApplication::processMessages()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // This call has removed WM_QUIT from the queue. It is posted again with the same exit
            // code so that the outer loop ends too, and false tells the caller to stop its work.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        dispatch(message);
    }
    return true;
}

void TApplication::ReportUnhandledError(const std::exception_ptr& error)
{
    try {
        // A window that still holds the mouse, as in the middle of a drag, would keep clicks from
        // reaching the box.
        if (GetCapture())
            ReleaseCapture();
        const std::string text = frontend::UnhandledErrorText(
            ToCp1251(FromUtf8(frontend::DescribeError(error).message)));
        ShowMessageBox(text, ToCp1251(title_), passport::kIconError);
    } catch (...) {
        // The report itself failed (out of memory): the error still must not pass silently, nor
        // escape into the system's code.
        MessageBoxW(nullptr, L"The error could not be reported.", title_.c_str(),
                    MB_ICONERROR | MB_OK);
    }
}

void ReportEscapedError(const std::exception_ptr& error)
{
    if (TApplication* app = TApplication::instance()) {
        app->ReportUnhandledError(error);
        return;
    }
    const frontend::ErrorDescription described = frontend::DescribeError(error);
    std::fprintf(stderr, "%s: %s\n", described.kind.c_str(), described.message.c_str());
}

} // namespace winshell
