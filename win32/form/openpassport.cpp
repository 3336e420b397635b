/*
 * Reads a passport file into the form and turns the outcome into a notice, shown at once for a
 * dropped file and after the window's first painting for one given at start.
 */
#include "winform/openpassport.h"

#include "winform/form1.h"
#include "winshell/application.h"
#include "winshell/messagebox.h"
#include "winshell/openfile.h"
#include "winshell/text.h"

namespace winform {

std::string BoxFileName(const std::wstring& path)
{
    // Either separator counts: "C:\docs/a.txt" gives "a.txt", and a path without one is used
    // whole.
    const std::size_t slash = path.find_last_of(L"\\/");
    return winshell::ToCp1251(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

std::optional<frontend::Notice> OpenPassport(TForm1& form, const std::wstring& path)
{
    std::string bytes;
    // Only OpenFileError becomes a notice here; other exceptions go on to the caller. The controls
    // are not reached until reading has succeeded.
    try {
        bytes = winshell::ReadPassportBytes(path);
    } catch (const frontend::OpenFileError& error) {
        return frontend::UnreadNotice(error, BoxFileName(path));
    }
    return frontend::OpenPassportBytes(form.controls(), bytes, BoxFileName(path));
}

void OpenOnStart(TForm1& form, const std::wstring& path)
{
    try {
        if (std::optional<frontend::Notice> notice = OpenPassport(form, path)) {
            form.whenShown([notice = std::move(*notice)] {
                winshell::ShowMessageBox(notice.text, notice.caption, notice.flags);
            });
        }
    } catch (...) {
        // The exception_ptr keeps the error alive after this handler ends, until the message loop
        // runs the action.
        form.whenShown([error = std::current_exception()] { winshell::ReportEscapedError(error); });
    }
}

void OpenDroppedFile(TForm1& form, const std::wstring& path)
{
    // The question comes before the file is read, and an empty form skips it.
    if (frontend::HoldsValues(form.controls()) &&
        !winshell::AskYesNo(frontend::ReplaceQuestion(BoxFileName(path)),
                            frontend::ReplaceCaption()))
        return;
    if (const std::optional<frontend::Notice> notice = OpenPassport(form, path))
        winshell::ShowMessageBox(notice->text, notice->caption, notice->flags);
}

} // namespace winform
