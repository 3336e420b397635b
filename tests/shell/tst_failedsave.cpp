// The whole road of a save that fails: a click on the save button of the real form, an I/O error
// that escapes the handler, its report under the application title, and a save that then works.
#include "app/application.h"
#include "box_recorder.h"
#include "shell_test_main.h"
#include "ui/form1.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class FailedSaveTest : public QObject {
    Q_OBJECT

private slots:
    void reportedUnderTheTitleAndTriedAgain();
};

void FailedSaveTest::reportedUnderTheTitleAndTriedAgain()
{
    const QString title = qEnvironmentVariable("EXPECTED_TITLE");
    QVERIFY2(!title.isEmpty(), "CTest passes the title that the running copy must have");
    QCOMPARE(shell::TApplication::instance()->title(), title);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(directory.path()));
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });

    form::TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Every field filled, and a valid identifier, so that every check passes.
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        edit->setText(u"550000"_s);
    for (QPlainTextEdit* memo : form.findChildren<QPlainTextEdit*>())
        memo->setPlainText(u"Описание"_s);
    for (QRadioButton* radio : form.findChildren<QRadioButton*>())
        radio->setChecked(true);
    // A directory where the file should go: the write fails whatever the user's rights.
    QVERIFY(QDir().mkdir(u"550000.txt"_s));

    BoxRecorder recorder;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(recorder.boxes.size(), 1);
    const RecordedBox report = recorder.boxes[0];
    QCOMPARE(report.caption, title);
    QCOMPARE(report.flags, 16u);
    QVERIFY2(report.text.size() > 1 && report.text.endsWith(u'.'), qPrintable(report.text));
    QVERIFY(form.isVisible());
    QCOMPARE(form.ID->text(), u"550000"_s);

    // The user mends the cause and saves again.
    QVERIFY(QDir().rmdir(u"550000.txt"_s));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(recorder.boxes.size(), 2);
    QCOMPARE(recorder.boxes[1].text, u"Электронный паспорт работы сохранен в файле 550000.txt"_s);
    QCOMPARE(recorder.boxes[1].flags, 64u);
    QVERIFY(QFileInfo(u"550000.txt"_s).isFile());
}

SHELL_TEST_MAIN(FailedSaveTest)
#include "tst_failedsave.moc"
