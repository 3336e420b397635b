// The message box on a real X server with a window manager: it stands over the active window,
// blocks the program, and gives the focus back to the control that had it.
#include "shell/encoding.h"
#include "shell/messagebox.h"
#include "shell_test_main.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// What the test saw while the box stood.
struct WhileShown {
    bool active = false;
    bool overWindow = false;
    bool windowBlocked = false;
};

} // namespace

class X11MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void standsOverTheActiveWindowAndGivesTheFocusBack_data();
    void standsOverTheActiveWindowAndGivesTheFocusBack();
};

void X11MessageBoxTest::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        QSKIP("needs the xcb platform; run under tests/x11/with-x.sh");
}

void X11MessageBoxTest::standsOverTheActiveWindowAndGivesTheFocusBack_data()
{
    QTest::addColumn<int>("focused");
    QTest::addColumn<bool>("closeWithKey");
    QTest::newRow("first control, OK clicked") << 0 << false;
    QTest::newRow("last control, Enter pressed") << 2 << true;
}

void X11MessageBoxTest::standsOverTheActiveWindowAndGivesTheFocusBack()
{
    QFETCH(int, focused);
    QFETCH(bool, closeWithKey);

    QWidget window;
    window.setWindowTitle(u"main"_s);
    // Away from the middle of the screen, where a box that belongs to no window would go.
    window.setGeometry(40, 40, 420, 320);
    auto* layout = new QVBoxLayout(&window);
    QList<QLineEdit*> edits;
    for (int i = 0; i < 3; ++i)
        layout->addWidget(edits.emplace_back(new QLineEdit(QString::number(i))));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edits[focused]->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edits[focused]);

    // Qt tells a window when a modal window blocks it.
    class BlockWatch : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::WindowBlocked)
                blocked = true;
            else if (e->type() == QEvent::WindowUnblocked)
                blocked = false;
            return false;
        }
        bool blocked = false;
    } watch;
    window.installEventFilter(&watch);

    WhileShown seen;
    QTimer::singleShot(0, [&] {
        // Runs inside the box's own event loop.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.active = QTest::qWaitFor([box] { return QApplication::activeWindow() == box; });
        seen.overWindow = window.frameGeometry().contains(box->frameGeometry().center());
        seen.windowBlocked = watch.blocked;
        if (closeWithKey)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(QMessageBox::Ok)->click();
    });
    shell::ShowMessageBox(shell::ToCp1251(u"\rНе указан индентификатор работы"_s),
                          shell::ToCp1251(u"Ошибка"_s), 16);

    QVERIFY(seen.active);
    QVERIFY(seen.overWindow);
    QVERIFY(seen.windowBlocked);
    QVERIFY(!watch.blocked);
    QTRY_VERIFY(window.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), edits[focused]);
    // The text is not selected: the focus came back, it was not tabbed into.
    QVERIFY(!edits[focused]->hasSelectedText());
}

SHELL_TEST_MAIN(X11MessageBoxTest)
#include "messagebox_x11_test.moc"
