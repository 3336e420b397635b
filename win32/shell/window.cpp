/*
 * Routes window messages to C++ handler objects. Registration gives a class the shared procedure,
 * creation passes the handler's address as the create parameter, and the procedure stores it in
 * the window's user data at WM_NCCREATE. The window keeps only a raw pointer, so the handler must
 * outlive it. Failed registration or creation throws std::system_error.
 */
#include "winshell/window.h"

#include "winshell/application.h"

#include <system_error>

namespace winshell {

namespace {

LRESULT CALLBACK HandledProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* handler = reinterpret_cast<MessageHandler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // WM_GETMINMAXINFO can arrive before WM_NCCREATE, when no handler is stored yet.
    if (!handler)
        return DefWindowProcW(window, message, wParam, lParam);
    // Cleared before the call, so later messages get default handling; the local pointer still
    // delivers this one.
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return Guarded([&] { return handler->handleMessage(window, message, wParam, lParam); });
}

[[noreturn]] void ThrowLastError(const char* what)
{
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

} // namespace

void RegisterHandledClass(const wchar_t* name, UINT style, HBRUSH background)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = HandledProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    // Registering a name again is accepted, but the existing class keeps its first style and
    // background.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        ThrowLastError("RegisterClassEx");
}

HWND CreateHandledWindow(const wchar_t* className, MessageHandler& handler, DWORD exStyle,
                         DWORD style, int left, int top, int width, int height, HWND parent, int id,
                         const wchar_t* text)
{
    // For a child window the menu argument carries the control id; otherwise id is ignored.
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
    HWND window = CreateWindowExW(exStyle, className, text, style, left, top, width, height, parent,
                                  menu, GetModuleHandleW(nullptr), &handler);
    if (!window)
        ThrowLastError("CreateWindowEx");
    return window;
}

HWND CreateControl(const wchar_t* className, DWORD exStyle, DWORD style, int left, int top,
                   int width, int height, HWND parent, int id, const wchar_t* text)
{
    // WS_CHILD is forced, so parent must be a valid window.
    HWND window = CreateWindowExW(exStyle, className, text, style | WS_CHILD, left, top, width,
                                  height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        ThrowLastError("CreateWindowEx");
    return window;
}

} // namespace winshell
