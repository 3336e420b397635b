/*
 * Leaves the choice of the next stop to the shared front-end code, reached through a QtControls
 * adapter, and separately relinks Qt's own focus chain for a part of the window.
 */
#include "focusorder.h"

#include "frontend/focus.h"
#include "qtcontrols.h"

#include <QList>
#include <QWidget>

namespace form {

QWidget* NextFocusStop(const QWidget& from, bool forward, const QWidget& window)
{
    const QtControls controls(window);
    const frontend::Control* to =
        frontend::NextFocusStop(controls, controls.controlOf(&from), forward);
    return to ? controls.widget(*to) : nullptr;
}

QWidget* PlaceInFocusChain(QWidget& part, QWidget& after)
{
    // The stops are gathered before any is moved, since setTabOrder relinks the very chain this
    // loop walks.
    QList<QWidget*> stops;
    for (QWidget* widget = part.nextInFocusChain(); widget && widget != &part;
         widget = widget->nextInFocusChain()) {
        if (part.isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            !widget->focusProxy())
            stops.append(widget);
    }
    QWidget* previous = &after;
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
    return previous;
}

} // namespace form
