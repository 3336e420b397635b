// The whole road of a save that fails: a click on the save button of the real form, an I/O error
// that escapes the handler, its report under the application title, and a save that then works.
#include "application.h"
#include "form/form1.h"
#include "form_controls.h"
#include "form_input.h"
#include "sample_passports.h"
#include "scratch_directory.h"
#include "shell_test_main.h"
#include "shown_boxes.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using passport::testing::CaptionOf;
using passport::testing::Named;
using passport::testing::ShownBoxes;
using passport::testing::TextOf;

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

    const passport::testing::ScratchDirectory directory;
    form::TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A passport that passes every check.
    passport::testing::EnterPassport(form, passport::testing::SamplePassport("550000"));
    // A directory where the file should go: the write fails whatever the user's rights.
    QVERIFY(QDir().mkdir(u"550000.txt"_s));

    ShownBoxes recorder;
    QTest::mouseClick(Named<QPushButton>(form, "Button1"), Qt::LeftButton);
    QCOMPARE(recorder.boxes.size(), size_t(1));
    const QString report = TextOf(recorder.boxes[0]);
    QCOMPARE(CaptionOf(recorder.boxes[0]), title);
    QCOMPARE(recorder.boxes[0].flags, 16u);
    QVERIFY2(report.size() > 1 && report.endsWith(u'.'), qPrintable(report));
    QVERIFY(form.isVisible());
    QCOMPARE(Named<QLineEdit>(form, "ID")->text(), u"550000"_s);

    // The user mends the cause and saves again.
    QVERIFY(QDir().rmdir(u"550000.txt"_s));
    QTest::mouseClick(Named<QPushButton>(form, "Button1"), Qt::LeftButton);
    QCOMPARE(recorder.boxes.size(), size_t(2));
    QCOMPARE(TextOf(recorder.boxes[1]),
             u"Электронный паспорт работы сохранен в файле 550000.txt"_s);
    QCOMPARE(recorder.boxes[1].flags, 64u);
    QVERIFY(QFileInfo(u"550000.txt"_s).isFile());
}

SHELL_TEST_MAIN(FailedSaveTest)
#include "failed_save_test.moc"
