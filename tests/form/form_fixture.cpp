/*
 * Shows the form, drives it with simulated clicks and keys, and reads back what a user would see.
 * By default the constructor waits for the window to be active and for the later pages to exist,
 * since the focus and the controls are usable only then. Keys go to whichever widget has the
 * application's focus at that moment, so a series of presses follows the focus as it moves.
 */
#include "form_fixture.h"

#include "readform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace formtest {

FormFixture::FormFixture(Start start) : form_(std::make_unique<TForm1>())
{
    form_->show();
    if (start == Start::AtOnce)
        return;
    if (!QTest::qWaitForWindowActive(form_.get()))
        qWarning("The form did not become the active window");
    // The later pages are built once the window has painted itself, as on a real start.
    if (!QTest::qWaitFor([this] { return form_->pagesBuilt(); }))
        qWarning("The form did not build its later pages");
}

FormFixture::~FormFixture() = default;

QString FormFixture::focusName() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    // The focus sits on the tab bar inside the page control, whose own object name is a different
    // one.
    if (focus == Named<QTabWidget>(*form_, "PageControl1")->tabBar())
        return QStringLiteral("PageControl1");
    return focus->objectName();
}

void FormFixture::focusTabStrip()
{
    Named<QTabWidget>(*form_, "PageControl1")->tabBar()->setFocus(Qt::OtherFocusReason);
}

void FormFixture::click(QAbstractButton& button)
{
    // The mark is at the left, so the click goes 8 pixels in at half height, however wide the
    // control is.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, button.height() / 2));
}

void FormFixture::press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : form_.get(), Qt::Key(key), modifiers);
}

void FormFixture::type(const QString& text)
{
    for (const QChar key : text) {
        QWidget* focus = QApplication::focusWidget();
        if (key == u'\n')
            QTest::keyClick(focus, Qt::Key_Return);
        else if (key == u'\v')
            QTest::keyClick(focus, Qt::Key_Return, Qt::ShiftModifier);
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(key), {});
    }
}

FormState State(FormFixture& fixture)
{
    TForm1& form = fixture.form();
    return {form::ReadForm(form), Named<QTabWidget>(form, "PageControl1")->currentIndex(),
            !Named<QFrame>(form, "Panel1")->isHidden(), !Named<QFrame>(form, "Panel2")->isHidden(),
            fixture.focusName()};
}

} // namespace formtest
