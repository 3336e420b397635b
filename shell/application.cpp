#include "application.h"

#include "about/about.h"
#include "frontend/errortext.h"
#include "passport/check.h"
#include "passport/cp1251.h"
#include "programicon.h"
#include "shell/encoding.h"
#include "shell/guarded.h"
#include "shell/messagebox.h"
#include "title.h"

#include <QThreadPool>
#include <QWidget>
#include <cstdio>

namespace shell {

TApplication::TApplication(int& argc, char** argv, SessionBusWarmUp sessionBus)
    : QApplication(argc, argv), title_(ApplicationTitle(QCoreApplication::applicationFilePath())),
      sessionBus_(sessionBus.started() ? std::move(sessionBus)
                                       : SessionBusWarmUp::WithApplication())
{
    // The icon of every window and of the task bar entry.
    setWindowIcon(ProgramIcon());
    // Wayland knows a window's program by this name alone, and finds its menu entry and icon by it.
    setDesktopFileName(QString::fromUtf8(about::kDesktopId));
    // Qt's raster painter hands the rows of a large gradient or image fill to the global thread
    // pool and waits for them. The program uses that pool for nothing else, and its windows'
    // fills are small: one thread does them all, instead of one started for each part while the
    // window's first paint waits. It starts now, beside the building of the window, not in the
    // middle of that paint.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->start([] {});
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUnhandledError(std::current_exception());
    }
    return false;
}

void TApplication::ReportUnhandledError(const std::exception_ptr& error)
{
    try {
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        const std::string text = frontend::UnhandledErrorText(
            passport::Utf8ToCp1251(frontend::DescribeError(error).message));
        ShowMessageBox(text, ToCp1251(title_), passport::kIconError);
    } catch (const std::exception& e) {
        // The report itself failed (out of memory): the error still must not pass silently, nor
        // escape into Qt.
        std::fprintf(stderr, "%s: cannot report an error: %s\n", qPrintable(title_), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: cannot report an error\n", qPrintable(title_));
    }
}

void ReportEscapedError(const std::exception_ptr& error)
{
    if (auto* app = qobject_cast<TApplication*>(QCoreApplication::instance())) {
        app->ReportUnhandledError(error);
        return;
    }
    std::rethrow_exception(error);
}

} // namespace shell
