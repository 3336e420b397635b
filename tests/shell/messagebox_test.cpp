// The message box: its icon, button, text and caption, its modality, and the test seam.
#include "app/messagebox.h"
#include "passport/check.h"
#include "passport/record.h"
#include "shell_test_main.h"
#include "shown_boxes.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;
using passport::testing::CaptionOf;
using passport::testing::ShownBoxes;
using passport::testing::TextOf;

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
    QCOMPARE(box->windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
             Qt::WindowCloseButtonHint);
}

void MessageBoxTest::textAndCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("error text starts with CR")
        << u"\rНе указан индентификатор работы\rНе задано название работы"_s
        << u"\nНе указан индентификатор работы\nНе задано название работы"_s;
    QTest::newRow("CR LF is one break") << u"a\r\nb"_s << u"a\nb"_s;
    QTest::newRow("angle brackets stay text") << u"Не заполнено поле <Краткое описание работы>"_s
                                              << u"Не заполнено поле <Краткое описание работы>"_s;
    QTest::newRow("markup stays text") << u"<b>bold</b>"_s << u"<b>bold</b>"_s;
}

void MessageBoxTest::textAndCaption()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const auto box = shell::CreateMessageBox(
        shell::ToCp1251(text),
        shell::ToCp1251(u"Результат сохранения электронного паспорта работы"_s), 16);
    QCOMPARE(box->text(), shown);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->windowTitle(), u"Результат сохранения электронного паспорта работы"_s);
}

void MessageBoxTest::boxBelongsToNoWindowAndBlocksTheProgram()
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    QWidget* shown = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = &window;
    QWindow* transientParent = nullptr;
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget();
        if (!shown)
            return;
        modality = shown->windowModality();
        parent = shown->parentWidget();
        transientParent = shown->windowHandle()->transientParent();
        static_cast<QMessageBox*>(shown)->button(QMessageBox::Ok)->click();
    });
    shell::ShowMessageBox("\rНе указан", "Ошибка", 16);

    QVERIFY(shown);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(parent, nullptr);
    QCOMPARE(transientParent, window.windowHandle());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MessageBoxTest::sinkReplacesTheBoxWhileItLives()
{
    {
        ShownBoxes outer;
        {
            ShownBoxes inner;
            shell::ShowMessageBox("a", "b", 64);
            QCOMPARE(inner.boxes.size(), size_t(1));
        }
        shell::ShowMessageBox("\xC0", "\xDF", 16); // "А", "Я"
        QCOMPARE(outer.boxes.size(), size_t(1));
        QCOMPARE(TextOf(outer.boxes[0]), u"А"_s);
        QCOMPARE(CaptionOf(outer.boxes[0]), u"Я"_s);
        QCOMPARE(outer.boxes[0].flags, 16u);
    }
    // With no sink left, a real box stands again.
    bool real = false;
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
    passport::SavePassport(passport::TPassport{}, shell::ShowMessageBox);
    QCOMPARE(recorder.boxes.size(), size_t(1));
    QCOMPARE(CaptionOf(recorder.boxes[0]), u"Ошибка: не заполнено одно из обязательных полей"_s);
    QCOMPARE(recorder.boxes[0].flags, 16u);
    QVERIFY(TextOf(recorder.boxes[0]).startsWith(u"\rНе указан индентификатор работы\r"_s));
}

SHELL_TEST_MAIN(MessageBoxTest)
#include "messagebox_test.moc"
