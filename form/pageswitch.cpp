#include "pageswitch.h"

#include "focusorder.h"

#include <QApplication>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace form {

void ShowNeighbourPage(QTabWidget& pages, int step)
{
    const int count = pages.count();
    if (count < 2)
        return;
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* left = pages.currentWidget();
    const bool focusOnPage = focus && left && left->isAncestorOf(focus);

    pages.setCurrentIndex(((pages.currentIndex() + step) % count + count) % count);

    // Qt would bring back the control last focused on the new page; the first stop is wanted.
    if (focusOnPage) {
        if (QWidget* first = NextFocusStop(*pages.tabBar(), true, *pages.window()))
            first->setFocus(Qt::TabFocusReason);
    }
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
