// The message box: its icon, button, text and caption, its modality, and the test seam.
#include "passport/check.h"
#include "passport/record.h"
#include "shell/messagebox.h"
#include "shell_test_main.h"
#include "shown_boxes.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;
using passport::testing::CaptionOf;
using passport::testing::ShownBoxes;
using passport::testing::TextOf;

namespace {

// Shows `window`, active, with the focus on an edit box in it; nullptr if it does not become
// active.
QLineEdit* ShowWithFocusedEdit(QWidget& window)
{
    // The window is the parent and deletes the edit, so callers keep the pointer only while the
    // window lives.
    auto* edit = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    // Focus reaches a control only in the active window, so the later focus checks would mean
    // nothing without this wait.
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    edit->setFocus();
    return edit;
}

} // namespace

// A real box blocks its caller in a nested event loop. Tests that show one therefore queue a zero
// timer first; its lambda runs inside that loop, notes what it sees and closes the box. Results
// are compared after the call returns. Tests that only inspect a box create it without showing it.
class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void iconAndButton_data();
    void iconAndButton();
    void textAndCaption_data();
    void textAndCaption();
    void boxBelongsToNoWindowAndBlocksTheProgram();
    void sinkReplacesTheBoxWhileItLives();
    void savePassportShowsItsBoxesThroughTheShell();
    void questionBox();
    void questionAnswers_data();
    void questionAnswers();
};

void MessageBoxTest::iconAndButton_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("error") << 16u << QMessageBox::Critical;
    QTest::newRow("question") << 32u << QMessageBox::Question;
    QTest::newRow("warning") << 48u << QMessageBox::Warning;
    QTest::newRow("information") << 64u << QMessageBox::Information;
    QTest::newRow("no icon") << 0u << QMessageBox::NoIcon;
    // 16 + 1 = 17 has a button bit set beside the error icon. The icon must still be Critical, and
    // iconAndButton still expects a single OK button.
    QTest::newRow("button bits ignored") << 16u + 1u << QMessageBox::Critical;
}

void MessageBoxTest::iconAndButton()
{
    QFETCH(unsigned, flags);
    QFETCH(QMessageBox::Icon, icon);
    const auto box = shell::CreateMessageBox("text", "caption", flags);
    QCOMPARE(box->icon(), icon);
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButton(box->buttons().front()), QMessageBox::Ok);
    // Masking with both hints and comparing with one proves two things: the close button is
    // present, and minimise and maximise are absent.
    QCOMPARE(box->windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
             Qt::WindowCloseButtonHint);
}

void MessageBoxTest::textAndCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Each lone CR becomes a line feed, including the leading one, so the shown text still starts
    // with an empty line.
    QTest::newRow("error text starts with CR")
        << u"\rНе указан индентификатор работы\rНе задано название работы"_s
        << u"\nНе указан индентификатор работы\nНе задано название работы"_s;
    // The pair must be handled as a unit; replacing CR and LF separately would give two breaks.
    QTest::newRow("CR LF is one break") << u"a\r\nb"_s << u"a\nb"_s;
    QTest::newRow("angle brackets stay text") << u"Не заполнено поле <Краткое описание работы>"_s
                                              << u"Не заполнено поле <Краткое описание работы>"_s;
    QTest::newRow("markup stays text") << u"<b>bold</b>"_s << u"<b>bold</b>"_s;
}

void MessageBoxTest::textAndCaption()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // CreateMessageBox takes code page 1251 bytes, so the row's text is encoded here and must come
    // back unchanged in the box apart from its line breaks.
    const auto box = shell::CreateMessageBox(
        shell::ToCp1251(text),
        shell::ToCp1251(u"Результат сохранения электронного паспорта работы"_s), 16);
    QCOMPARE(box->text(), shown);
    // Qt's default format guesses whether a text is rich text and could render the <b> row as
    // markup. Plain text rules that out.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->windowTitle(), u"Результат сохранения электронного паспорта работы"_s);
}

void MessageBoxTest::boxBelongsToNoWindowAndBlocksTheProgram()
{
    QWidget window;
    QLineEdit* edit = ShowWithFocusedEdit(window);
    QVERIFY(edit);

    QWidget* shown = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    // Starts as the window, not null, so that the null expected below can only come from the
    // lambda having run.
    QWidget* parent = &window;
    QWindow* transientParent = nullptr;
    // Has to be queued before ShowMessageBox, which does not return until the box is closed.
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget();
        if (!shown)
            return;
        modality = shown->windowModality();
        parent = shown->parentWidget();
        // The transient parent is a relation between native windows. It ties the box to the active
        // window although the box has no parent widget.
        transientParent = shown->windowHandle()->transientParent();
        // Closes the box, which lets the blocked ShowMessageBox call below return.
        static_cast<QMessageBox*>(shown)->button(QMessageBox::Ok)->click();
    });
    shell::ShowMessageBox("\rНе указан", "Ошибка", 16);

    QVERIFY(shown);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(parent, nullptr);
    QCOMPARE(transientParent, window.windowHandle());
    // Once the call has returned, no modal widget may remain to block the program.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MessageBoxTest::sinkReplacesTheBoxWhileItLives()
{
    {
        // Sinks nest: the innermost living recorder takes the boxes, and when its scope ends the
        // one outside it takes over again.
        ShownBoxes outer;
        {
            ShownBoxes inner;
            shell::ShowMessageBox("a", "b", 64);
            QCOMPARE(inner.boxes.size(), size_t(1));
        }
        shell::ShowMessageBox("\xC0", "\xDF", 16); // "А", "Я"
        // Exactly one box: the call made while the inner recorder lived did not reach this one as
        // well.
        QCOMPARE(outer.boxes.size(), size_t(1));
        QCOMPARE(TextOf(outer.boxes[0]), u"А"_s);
        QCOMPARE(CaptionOf(outer.boxes[0]), u"Я"_s);
        QCOMPARE(outer.boxes[0].flags, 16u);
    }
    // With no sink left, a real box stands again.
    bool real = false;
    // Without a sink the next call really blocks, so this lambda both proves that a box stands and
    // dismisses it.
    QTimer::singleShot(0, [&real] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            real = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    shell::ShowMessageBox("a", "b", 64);
    QVERIFY(real);
}

void MessageBoxTest::savePassportShowsItsBoxesThroughTheShell()
{
    ShownBoxes recorder;
    // An empty record lacks its required fields. ShowMessageBox is passed in as the callback, and
    // the recorder catches what it would have shown.
    passport::SavePassport(passport::TPassport{}, shell::ShowMessageBox);
    QCOMPARE(recorder.boxes.size(), size_t(1));
    QCOMPARE(CaptionOf(recorder.boxes[0]), u"Ошибка: не заполнено одно из обязательных полей"_s);
    QCOMPARE(recorder.boxes[0].flags, 16u);
    // The CRs are still in the recorded text: a sink receives it before the line breaks are
    // converted for display. Only the start is compared, as more missing fields may follow.
    QVERIFY(TextOf(recorder.boxes[0]).startsWith(u"\rНе указан индентификатор работы\r"_s));
}

void MessageBoxTest::questionBox()
{
    const auto box = shell::CreateQuestionBox("\xC0?", "\xDF");
    QCOMPARE(box->icon(), QMessageBox::Question);
    QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // defaultButton() returns a QPushButton pointer and button() a QAbstractButton pointer; the
    // cast gives QCOMPARE two operands of the same type.
    QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
    // Escape has to mean No, so that dismissing the question never counts as consent.
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::No));
    QCOMPARE(box->text(), u"А?"_s);
    QCOMPARE(box->windowTitle(), u"Я"_s);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    // The captions are Russian whatever language Qt's own standard buttons would use.
    QCOMPARE(box->button(QMessageBox::Yes)->text(), u"Да"_s);
    QCOMPARE(box->button(QMessageBox::No)->text(), u"Нет"_s);
}

void MessageBoxTest::questionAnswers_data()
{
    QTest::addColumn<QString>("answer"); // a button clicked, or a key pressed
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << "Yes" << true;
    QTest::newRow("No") << "No" << false;
    // Enter gives false because No is the default button, as questionBox checks.
    QTest::newRow("Enter takes the default") << "Enter" << false;
    QTest::newRow("Escape") << "Escape" << false;
}

void MessageBoxTest::questionAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, yes);
    QWidget window;
    QLineEdit* edit = ShowWithFocusedEdit(window);
    QVERIFY(edit);

    QWindow* transientParent = nullptr;
    // Runs while AskYesNo waits below. It records the transient parent first, since the click or
    // key press ends the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        transientParent = box->windowHandle()->transientParent();
        if (answer == u"Yes")
            box->button(QMessageBox::Yes)->click();
        else if (answer == u"No")
            box->button(QMessageBox::No)->click();
        else
            QTest::keyClick(box, answer == u"Enter" ? Qt::Key_Return : Qt::Key_Escape);
    });
    // The return value is the answer given by the lambda: true for a click on Yes, false for the
    // other three rows.
    QCOMPARE(shell::AskYesNo("?", "caption"), yes);
    QCOMPARE(transientParent, window.windowHandle());
    // Retried because the window may become active again, and its edit regain the focus, only some
    // time after the box closes.
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    // With a sink, the sink answers.
    const shell::ScopedQuestionSink sink(
        [](const std::string& text, const std::string&) { return text == "yes"; });
    // No timer is queued for these two calls: the sink answers at once, and a real box would wait
    // here for a click.
    QVERIFY(shell::AskYesNo("yes", "caption"));
    QVERIFY(!shell::AskYesNo("no", "caption"));
}

SHELL_TEST_MAIN(MessageBoxTest)
#include "messagebox_test.moc"
