#include "pageswitch.h"

#include "frontend/focus.h"
#include "qtcontrols.h"

#include <QShortcut>
#include <QTabWidget>

namespace form {

void ShowNeighbourPage(QTabWidget& pages, int step)
{
    // Qt would bring back the control last focused on the new page; the first stop is wanted.
    QtControls controls(*pages.window());
    frontend::ShowNeighbourPage(controls, step);
}

void InstallPageSwitch(QTabWidget& pages)
{
    // The shortcuts come before the controls' own key handling, so that a memo takes Ctrl+Tab
    // for no tab character. Shift+Tab arrives as Backtab on some platforms.
    auto* next = new QShortcut(&pages);
    next->setKey(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    auto* previous = new QShortcut(&pages);
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    for (QShortcut* shortcut : {next, previous})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(next, &QShortcut::activated, &pages,
                     [&pages] { ShowNeighbourPage(pages, 1); });
    QObject::connect(previous, &QShortcut::activated, &pages,
                     [&pages] { ShowNeighbourPage(pages, -1); });
}

} // namespace form
