/*
 * Shows the program's boxes and prepares their text. The public box functions first offer their
 * arguments, still in Windows-1251, to a sink, and open no box when one is set. Otherwise ShowBox
 * moves the hidden owner under the active window, disables the thread's other windows while
 * MessageBoxW runs, and restores them with the focus afterwards. ShowOwnerlessBox goes round
 * ShowBox and leaves modality to MB_TASKMODAL.
 */
#include "winshell/messagebox.h"

#include "winshell/application.h"
#include "winshell/text.h"

#include <vector>
#include <windows.h>

namespace winshell {

namespace {

// The program's windows that take input while no box stands; they take none while one does,
// and get it back, and the focus, when it closes.
class ModalToTheProgram {
public:
    // The active window and the focus are noted before the body disables anything, since disabling
    // a window can take the focus from it.
    explicit ModalToTheProgram(HWND owner)
        : owner_(owner), active_(GetActiveWindow()), focus_(GetFocus())
    {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM self) -> BOOL {
                auto* modal = reinterpret_cast<ModalToTheProgram*>(self);
                // MessageBoxW disables and enables its owner itself. A window that is disabled
                // already is not recorded, so a box opened over another box does not enable the
                // outer one's windows when it closes.
                if (window != modal->owner_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
                    EnableWindow(window, FALSE);
                    modal->disabled_.push_back(window);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
    }
    ~ModalToTheProgram()
    {
        // Enabling comes before activation and focus, because a disabled window cannot take the
        // keyboard. The handles are tested because messages are dispatched while the box stands,
        // and a window may have been destroyed meanwhile.
        for (HWND window : disabled_) {
            if (IsWindow(window))
                EnableWindow(window, TRUE);
        }
        if (active_ && IsWindow(active_))
            SetActiveWindow(active_);
        if (focus_ && IsWindow(focus_))
            SetFocus(focus_);
    }
    ModalToTheProgram(const ModalToTheProgram&) = delete;
    ModalToTheProgram& operator=(const ModalToTheProgram&) = delete;

private:
    HWND owner_;
    HWND active_;
    HWND focus_;
    std::vector<HWND> disabled_;
};

int ShowBox(const std::string& text, const std::string& caption, unsigned flags)
{
    TApplication* app = TApplication::instance();
    HWND owner = app ? app->window() : nullptr;
    HWND over = GetActiveWindow();
    // The system centres a box over its owner: the hidden owner stands where the active window
    // does (or, before one is active, the program's visible one), so that the box stands over it.
    if (!over && app)
        over = app->mainWindow();
    if (owner && over) {
        RECT rect{};
        GetWindowRect(over, &rect);
        SetWindowPos(owner, nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const ModalToTheProgram modal(owner);
    return MessageBoxW(owner, BoxText(text).c_str(), FromCp1251(caption).c_str(),
                       flags | MB_SETFOREGROUND);
}

} // namespace

std::wstring BoxText(const std::string& text)
{
    const std::wstring wide = FromCp1251(text);
    std::wstring lines;
    lines.reserve(wide.size() + 16);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        lines.push_back(wide[i]);
        // Only a CR without its LF gains one: "a\rb" becomes "a\r\nb", while "a\r\nb" stays as it
        // is. The size test comes first, so a CR at the very end gains an LF without a look past
        // it.
        if (wide[i] == L'\r' && (i + 1 == wide.size() || wide[i + 1] != L'\n'))
            lines.push_back(L'\n');
    }
    return lines;
}

void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    if (const passport::MessageBoxFn& sink = frontend::MessageBoxSink()) {
        sink(text, caption, flags);
        return;
    }
    ShowBox(text, caption, flags | MB_OK);
}

void ShowOwnerlessBox(const std::string& text, const std::string& caption, unsigned flags)
{
    if (const passport::MessageBoxFn& sink = frontend::MessageBoxSink()) {
        sink(text, caption, flags);
        return;
    }
    MessageBoxW(nullptr, BoxText(text).c_str(), FromCp1251(caption).c_str(),
                flags | MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
}

bool AskYesNo(const std::string& text, const std::string& caption)
{
    if (const QuestionAnswer& answer = frontend::QuestionSink())
        return answer(text, caption);
    // Any result but IDYES counts as No, the 0 of a box that could not be shown included.
    return ShowBox(text, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

} // namespace winshell
