// The report of an error that escapes an event handler, and of a start that fails.
#include "application.h"
#include "frontend/errortext.h"
#include "passport/file.h"
#include "shell/guarded.h"
#include "shell/startup.h"
#include "shell_test_main.h"
#include "shown_boxes.h"
#include "throwing_receiver.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;
using passport::testing::CaptionOf;
using passport::testing::ShownBoxes;
using passport::testing::TextOf;

namespace {

// A window whose button fails the way the save command does when the file cannot be written.
class FailingWindow : public QWidget {
public:
    // The member initialisers have already created both widgets when this body runs, and adding
    // them to the layout makes the window their parent, so it deletes them.
    FailingWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(button);
        // The slot is connected bare, without shell::Guarded, so the exception leaves it through
        // Qt's signal code and the event dispatch of the click. The counter goes up before the
        // throw, which lets a test tell a handler that ran and failed from one that was never
        // called.
        connect(button, &QPushButton::clicked, this, [this] {
            ++clicks;
            throw passport::IOError(5);
        });
    }

    QLineEdit* edit = new QLineEdit(u"Электронный паспорт"_s);
    QPushButton* button = new QPushButton(u"Записать"_s);
    int clicks = 0;
};

} // namespace

// QTest runs each slot ending in _data first and then calls the slot of the same name once per
// row. The tests hand errors over by four routes: a real mouse click, a guarded connection, a
// direct call to ReportUnhandledError and a failing window factory. They then read what the
// recorder collected.
class ErrorReportTest : public QObject {
    Q_OBJECT

private slots:
    void fullStop_data();
    void fullStop();
    void throwingHandlerIsReportedAndTheLoopGoesOn();
    void guardedSlotReportsBeforeQtUnwinds();
    void anyExceptionIsReported_data();
    void anyExceptionIsReported();
    void reportReleasesTheMouse();
    void startupFailureShowsTheApplicationErrorBox_data();
    void startupFailureShowsTheApplicationErrorBox();
    void closingTheMainWindowEndsTheLoopWithZero();
};

// The rows pin down a rule on the last byte: a code above that of the full stop (0x2E) gets a full
// stop added, and any other is left alone. So "a-" (0x2D) stays as it is, while "a/" (0x2F)
// becomes "a/.".
void ErrorReportTest::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << u"File access denied"_s << u"File access denied."_s;
    QTest::newRow("digit") << u"I/O error 32"_s << u"I/O error 32."_s;
    QTest::newRow("full stop") << u"Disk full."_s << u"Disk full."_s;
    QTest::newRow("closing parenthesis") << u"Error (5)"_s << u"Error (5)"_s;
    QTest::newRow("blank") << u"Error "_s << u"Error "_s;
    QTest::newRow("exclamation mark") << u"Error!"_s << u"Error!"_s;
    QTest::newRow("comma") << u"a,"_s << u"a,"_s;
    QTest::newRow("hyphen") << u"a-"_s << u"a-"_s;
    QTest::newRow("double quote") << u"a\""_s << u"a\""_s;
    QTest::newRow("slash, the first code above") << u"a/"_s << u"a/."_s;
    QTest::newRow("question mark") << u"Error?"_s << u"Error?."_s;
    QTest::newRow("colon") << u"Error:"_s << u"Error:."_s;
    // The last letter is the byte 0xE8 in Windows-1251, which is negative in a signed char, so the
    // comparison has to treat bytes as unsigned for this row to pass.
    QTest::newRow("cyrillic") << u"Ошибка записи"_s << u"Ошибка записи."_s;
    QTest::newRow("line feed") << u"Error\n"_s << u"Error\n"_s;
    // There is no last character to look at here, and no lone full stop may appear.
    QTest::newRow("empty") << u""_s << u""_s;
}

void ErrorReportTest::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // UnhandledErrorText works on Windows-1251 bytes, so the row is encoded on the way in and
    // decoded on the way out. Row texts must stay within that code page, or they would come back
    // with question marks.
    QCOMPARE(shell::FromCp1251(frontend::UnhandledErrorText(shell::ToCp1251(message))), shown);
}

void ErrorReportTest::throwingHandlerIsReportedAndTheLoopGoesOn()
{
    ShownBoxes recorder;
    FailingWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(window.button, Qt::LeftButton);
    QCOMPARE(window.clicks, 1);
    QCOMPARE(recorder.boxes.size(), size_t(1));
    QCOMPARE(TextOf(recorder.boxes[0]), u"File access denied."_s);
    QCOMPARE(CaptionOf(recorder.boxes[0]), shell::TApplication::instance()->title());
    QCOMPARE(recorder.boxes[0].flags, 16u);

    // The window keeps its contents, and the same command can be tried again.
    QVERIFY(window.isVisible());
    QCOMPARE(window.edit->text(), u"Электронный паспорт"_s);
    QTest::mouseClick(window.button, Qt::LeftButton);
    QCOMPARE(window.clicks, 2);
    QCOMPARE(recorder.boxes.size(), size_t(2));

    // Queued events still arrive after a report.
    bool ran = false;
    // The timer fires only when events are processed, which QTRY_VERIFY does while it waits for
    // the flag.
    QTimer::singleShot(0, &window, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
}

void ErrorReportTest::guardedSlotReportsBeforeQtUnwinds()
{
    // click() emits the signal directly, with no event dispatch around it: only the guard at the
    // connection stands between the throwing handler and Qt's signal code.
    ShownBoxes recorder;
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, shell::Guarded([&clicks] {
        ++clicks;
        throw passport::IOError(5);
    }));
    // The second click proves that the first exception was stopped inside the connection: had it
    // escaped click(), neither the second call nor the checks would be reached.
    button.click();
    button.click();
    QCOMPARE(clicks, 2);
    QCOMPARE(recorder.boxes.size(), size_t(2));
    QCOMPARE(TextOf(recorder.boxes[1]), u"File access denied."_s);
    QCOMPARE(recorder.boxes[1].flags, 16u);
}

void ErrorReportTest::anyExceptionIsReported_data()
{
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("shown");
    QTest::newRow("io error") << std::function<void()>([] { throw passport::IOError(32); })
                              << u"I/O error 32."_s;
    QTest::newRow("std::bad_alloc")
        << std::function<void()>([] { throw std::bad_alloc(); }) << u"std::bad_alloc."_s;
    QTest::newRow("utf-8 message")
        << std::function<void()>([] { throw std::runtime_error("Нет места на диске"); })
        << u"Нет места на диске."_s;
    // An int has no what() to ask, so the report names the thrown type instead.
    QTest::newRow("not a std::exception")
        << std::function<void()>([] { throw 42; }) << u"Exception of type int."_s;
}

void ErrorReportTest::anyExceptionIsReported()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, shown);

    ThrowingReceiver receiver(fail);
    ShownBoxes recorder;
    receiver.dispatch();
    QCOMPARE(recorder.boxes.size(), size_t(1));
    QCOMPARE(TextOf(recorder.boxes[0]), shown);
}

void ErrorReportTest::reportReleasesTheMouse()
{
    ShownBoxes recorder;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.grabMouse();
    // Without this check the null grabber expected below could pass simply because the grab never
    // took hold.
    QCOMPARE(QWidget::mouseGrabber(), &window);

    // The error is passed as an exception_ptr, so nothing is thrown here. A widget that kept the
    // grab would go on receiving the mouse events meant for the error box.
    shell::TApplication::instance()->ReportUnhandledError(
        std::make_exception_ptr(std::runtime_error("x")));
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(recorder.boxes.size(), size_t(1));
}

// The message column holds the text after the full stop rule: one is added to "File not found",
// "Out of resources." does not get a second, and an empty message stays empty.
void ErrorReportTest::startupFailureShowsTheApplicationErrorBox_data()
{
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("runtime error")
        << std::function<void()>([] { throw std::runtime_error("Resource TForm1 not found"); })
        << u"std::runtime_error"_s << u"Resource TForm1 not found."_s;
    QTest::newRow("ends in a full stop")
        << std::function<void()>([] { throw std::runtime_error("Out of resources."); })
        << u"std::runtime_error"_s << u"Out of resources."_s;
    QTest::newRow("io error") << std::function<void()>([] { throw passport::IOError(2); })
                              << u"passport::IOError"_s << u"File not found."_s;
    QTest::newRow("empty message") << std::function<void()>([] { throw std::runtime_error(""); })
                                   << u"std::runtime_error"_s << u""_s;
}

void ErrorReportTest::startupFailureShowsTheApplicationErrorBox()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    ShownBoxes recorder;
    const int code = shell::RunMainWindow([&fail]() -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<QWidget>();
        // The throw comes after the window exists but before it is handed over, so unwinding
        // destroys it and RunMainWindow never receives one.
        fail();
        return window;
    });

    QCOMPARE(code, 1);
    QCOMPARE(recorder.boxes.size(), size_t(1));
    QCOMPARE(CaptionOf(recorder.boxes[0]), u"Application Error"_s);
    QCOMPARE(recorder.boxes[0].flags, 16u);
    // The address differs between runs, so only its form is checked. The carriage return divides
    // the fixed heading from the message, which may be empty; the dot option lets a message
    // contain line breaks.
    const QRegularExpression shape(
        QRegularExpression::anchoredPattern(
            u"Exception (\\S+) in module (\\S+) at 0x[0-9a-f]+\\.\r(.*)"_s),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = shape.match(TextOf(recorder.boxes[0]));
    QVERIFY2(match.hasMatch(), qPrintable(TextOf(recorder.boxes[0])));
    QCOMPARE(match.captured(1), kind);
    QCOMPARE(match.captured(2), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QCOMPARE(match.captured(3), message);
}

void ErrorReportTest::closingTheMainWindowEndsTheLoopWithZero()
{
    ShownBoxes recorder;
    // QPointer does not own the widget and turns null when it is destroyed, which is how the last
    // checks see that RunMainWindow has deleted the window.
    QPointer<QLineEdit> window;
    // Queued before the loop starts, this runs only once RunMainWindow processes events. By then
    // the factory must have filled in the pointer, as the lambda uses it without a null check.
    QTimer::singleShot(0, [&window] {
        window->setText(u"не сохранено"_s);
        window->close();
    });
    const int code = shell::RunMainWindow([&window] {
        auto edit = std::make_unique<QLineEdit>();
        window = edit.get();
        return edit;
    });
    QCOMPARE(code, 0);
    QVERIFY(window.isNull());        // destroyed at the end
    QVERIFY(recorder.boxes.empty()); // no question asked
}

SHELL_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
