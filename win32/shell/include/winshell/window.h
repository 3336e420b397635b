// Windows of the program's own classes, each handled by a C++ object: one window procedure for
// them all, which hands every message to the object and lets no exception pass back into the
// system's code.
#pragma once

#include <windows.h>

namespace winshell {

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    // Handles a message of one of the handler's windows; DefWindowProcW is the usual answer.
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    MessageHandler() = default;
    MessageHandler(const MessageHandler&) = default;
    MessageHandler& operator=(const MessageHandler&) = default;
};

// Registers a window class of the program's own, once; its windows' messages go to the handler
// they are created with. The background brush may be null for a class that paints itself.
void RegisterHandledClass(const wchar_t* name, UINT style, HBRUSH background);

// Creates a window of such a class, handled by `handler` from its first message. Throws
// std::system_error when the system refuses it.
HWND CreateHandledWindow(const wchar_t* className, MessageHandler& handler, DWORD exStyle,
                         DWORD style, int left, int top, int width, int height, HWND parent,
                         int id = 0, const wchar_t* text = L"");

// Creates a window of one of the system's classes (EDIT, BUTTON, STATIC, the tab control). Throws
// std::system_error when the system refuses it.
HWND CreateControl(const wchar_t* className, DWORD exStyle, DWORD style, int left, int top,
                   int width, int height, HWND parent, int id, const wchar_t* text = L"");

} // namespace winshell
