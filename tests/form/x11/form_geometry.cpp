// Prints where to click each named control of the passport form: a point on its mark, in the
// coordinates of the form's window. The real-display test clicks radio buttons there.
//   form_geometry NAME...   prints "NAME X Y" per name
#include "ui/form1.h"

#include <QApplication>
#include <QTabWidget>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    int status = 0;
    for (const QString& name : QApplication::arguments().mid(1)) {
        QWidget* control = form.findChild<QWidget*>(name);
        if (!control) {
            std::fprintf(stderr, "no control named %s\n", qPrintable(name));
            status = 1;
            continue;
        }
        // Only the page shown is laid out, so show the control's page first.
        for (int page = 0; page < form.PageControl1->count(); ++page) {
            if (form.PageControl1->widget(page)->isAncestorOf(control))
                form.PageControl1->setCurrentIndex(page);
        }
        const QPoint point = control->mapTo(&form, QPoint(8, control->height() / 2));
        std::printf("%s %d %d\n", qPrintable(name), point.x(), point.y());
    }
    return status;
}
