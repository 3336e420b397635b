/*
 * Shows the form for a test and plays both its user and its message loop. A key press is offered
 * to the form's preTranslate first and dispatched only if the form does not take it, while clicks
 * and typed characters are sent straight to the control's window. Each of these inputs ends by
 * draining the queue, so a test sees the state after posted messages too. Keys and text go to
 * whatever has the focus, so a test sets that first.
 */
#include "form_fixture.h"

#include "winshell/application.h"

#include <commctrl.h>

namespace winformtest {

FormFixture::FormFixture()
    : sink_(recorder_.box()), questionSink_([this](const std::string& text, const std::string&) {
          // questions_ and answer_ are initialised after this sink but before form_, so both are
          // ready by the time the form can ask.
          questions_.push_back(text);
          return answer_;
      }),
      form_(std::make_unique<TForm1>())
{
    form_->show(SW_SHOWNORMAL);
    SetForegroundWindow(form_->window());
    pump();
}

FormFixture::~FormFixture()
{
    // The form goes first, while the sinks still catch its boxes. The pump then finds form_ null
    // and only dispatches.
    form_.reset();
    pump();
}

void FormFixture::pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!form_ || !form_->preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

std::string FormFixture::focusName() const
{
    const frontend::Control* control = form_->controlOf(GetFocus());
    return control ? std::string(control->name) : std::string("(none)");
}

void FormFixture::press(UINT key, unsigned modifiers)
{
    constexpr BYTE kDown = 0x80;
    BYTE state[256] = {};
    if (modifiers & kShift)
        state[VK_SHIFT] = kDown;
    if (modifiers & kControl)
        state[VK_CONTROL] = kDown;
    // No message is sent for the modifier itself; code that asks GetKeyState finds it held here.
    SetKeyboardState(state);
    MSG message{GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
    if (!form_->preTranslate(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The focus is asked for again because the key may have moved it.
    MSG release{GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u), 0, {}};
    DispatchMessageW(&release);
    const BYTE none[256] = {};
    SetKeyboardState(const_cast<BYTE*>(none));
    pump();
}

void FormFixture::type(std::wstring_view text)
{
    for (const wchar_t character : text) {
        if (character == L'\n') {
            press(VK_RETURN);
            continue;
        }
        SendMessageW(GetFocus(), WM_CHAR, character, 1);
    }
    pump();
}

void FormFixture::click(std::string_view name)
{
    SendMessageW(handle(name), BM_CLICK, 0, 0);
    pump();
}

void FormFixture::clickTab(int page)
{
    HWND tabs = handle("PageControl1");
    RECT item{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tabs, WM_LBUTTONUP, 0, at);
    pump();
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The extra character was room for the terminator; the count copied cuts it off.
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

frontend::Rect PlaceInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace winformtest
