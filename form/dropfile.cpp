/*
 * Turns a file dragged onto the form into an opened passport. InstallFileDrop puts one shared
 * filter on the form and the controls below it; the filter asks DroppedFile whether a drag carries
 * a single local file and, if so, keeps it from the control. A drop then queues OpenDroppedFile,
 * which runs from the event loop with its own copy of the path.
 */
#include "dropfile.h"

#include "form/form1.h"
#include "form/openpassport.h"
#include "frontend/openpassport.h"
#include "qtcontrols.h"
#include "shell/guarded.h"
#include "shell/messagebox.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace form {

namespace {

// Takes the drags of a file from every control of the form, before a field would take the file's
// name as text.
class FileDropFilter : public QObject {
public:
    // InstallFileDrop finds the filter again by this name, so a second call adds no second filter.
    static constexpr QLatin1StringView kName{"fileDropFilter"};

    explicit FileDropFilter(TForm1& form) : QObject(&form), form_(form) { setObjectName(kName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return QObject::eventFilter(watched, event);
        }
        // Drag enter and move events derive from QDropEvent, so one cast serves all three.
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<std::filesystem::path> file = DroppedFile(*drop->mimeData());
        if (!file)
            return QObject::eventFilter(watched, event);
        // Copy, even where the source proposes a move, so that it has no cause to remove its file.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop) {
            // The source of the drag waits until the drop returns: ask and open only after it.
            QMetaObject::invokeMethod(&form_, shell::Guarded([form = &form_, path = *file] {
                OpenDroppedFile(*form, path);
            }),
                                      Qt::QueuedConnection);
        }
        return true;
    }

private:
    TForm1& form_;
};

} // namespace

std::optional<std::filesystem::path> DroppedFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    // Two files, or one web address, give nothing, and the drag goes on to the control.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    return std::filesystem::path(QFile::encodeName(urls.front().toLocalFile()).toStdString());
}

void InstallFileDrop(TForm1& form)
{
    auto* filter = dynamic_cast<FileDropFilter*>(
        form.findChild<QObject*>(FileDropFilter::kName, Qt::FindDirectChildrenOnly));
    if (!filter)
        filter = new FileDropFilter(form);
    form.setAcceptDrops(true);
    // Qt asks the filter installed last first; installing the same one again moves it to the
    // front.
    form.installEventFilter(filter);
    for (QWidget* control : form.findChildren<QWidget*>())
        control->installEventFilter(filter);
}

void OpenDroppedFile(TForm1& form, const std::filesystem::path& path)
{
    if (frontend::HoldsValues(QtControls(form.controls()))) {
        if (!shell::AskYesNo(frontend::ReplaceQuestion(BoxFileName(path)),
                             frontend::ReplaceCaption()))
            return;
    }
    if (const std::optional<Notice> notice = OpenPassport(form, path))
        shell::ShowMessageBox(notice->text, notice->caption, notice->flags);
}

} // namespace form
