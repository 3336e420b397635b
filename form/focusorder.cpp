#include "focusorder.h"

#include <QRadioButton>

namespace form {

bool IsFocusStop(const QWidget& widget, const QWidget& window)
{
    if (&widget == &window || !window.isAncestorOf(&widget))
        return false;
    if ((widget.focusPolicy() & Qt::TabFocus) != Qt::TabFocus || widget.focusProxy())
        return false;
    if (!widget.isEnabled() || !widget.isVisibleTo(&window))
        return false;
    if (const auto* radio = qobject_cast<const QRadioButton*>(&widget))
        return radio->isChecked();
    return true;
}

QWidget* NextFocusStop(const QWidget& from, bool forward, const QWidget& window)
{
    const auto step = [forward](const QWidget* widget) {
        return forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
    };
    // The chain is a ring; once round it without a stop, there is none.
    for (QWidget* widget = step(&from); widget && widget != &from; widget = step(widget)) {
        if (IsFocusStop(*widget, window))
            return widget;
    }
    return nullptr;
}

QWidget* PlaceInFocusChain(QWidget& part, QWidget& after)
{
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
