/*
 * Fills the form from a passport file: the bytes are read, then passed with a QtControls adapter
 * to the shared front-end code, and a problem comes back as a Notice. At start-up the outcome is
 * kept as a closure that runs once the window is shown.
 */
#include "form/openpassport.h"

#include "fillform.h"
#include "form/form1.h"
#include "qtcontrols.h"
#include "shell/encoding.h"
#include "shell/guarded.h"
#include "shell/messagebox.h"
#include "shell/openfile.h"
#include "shell/whenshown.h"

#include <QFile>
#include <functional>

namespace form {

std::string BoxFileName(const std::filesystem::path& path)
{
    return shell::ToCp1251(QFile::decodeName(QByteArray::fromStdString(path.filename().native())));
}

std::optional<Notice> OpenPassport(TForm1& form, const std::filesystem::path& path)
{
    QtControls controls(form.controls());
    std::string bytes;
    try {
        // Only OpenFileError becomes a notice here; other exceptions pass to the caller, and
        // OpenOnStart catches them.
        bytes = shell::ReadPassportBytes(path);
    } catch (const shell::OpenFileError& error) {
        return frontend::UnreadNotice(error, BoxFileName(path));
    }
    return frontend::OpenPassportBytes(controls, bytes, BoxFileName(path));
}

void OpenOnStart(TForm1& form, const std::filesystem::path& path)
{
    std::function<void()> report;
    try {
        if (std::optional<Notice> notice = OpenPassport(form, path)) {
            report = [notice = std::move(*notice)] {
                shell::ShowMessageBox(notice.text, notice.caption, notice.flags);
            };
        }
    } catch (...) {
        // The exception_ptr keeps the exception alive after this handler ends, until the report
        // runs.
        report = [error = std::current_exception()] { shell::ReportEscapedError(error); };
    }
    if (report)
        shell::WhenShown(form, std::move(report));
}

} // namespace form
