// Pages 2 to 4 are built once the window has painted itself, or at once when something needs them
// first: a page shown, the save pressed. Either way the user meets the same form.
#include "form_fixture.h"
#include "passport/check.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

using formtest::FormFixture;
using Start = formtest::FormFixture::Start;

namespace {

// What a user meets on one page: each control's place, visibility and screen-reader name, and
// the page as drawn.
struct PageView {
    QStringList controls;
    QImage picture;
};

PageView ViewOf(TForm1& form, int page)
{
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(page);
    QWidget& sheet = *Named<QTabWidget>(form, "PageControl1")->widget(page);
    QStringList controls;
    for (const QWidget* control : sheet.findChildren<QWidget*>()) {
        const QRect r = control->geometry();
        controls << QStringLiteral("%1 %2,%3 %4x%5 %6 «%7»")
                        .arg(control->objectName())
                        .arg(r.x())
                        .arg(r.y())
                        .arg(r.width())
                        .arg(r.height())
                        .arg(control->isVisible() ? u"shown"_s : u"hidden"_s)
                        .arg(QAccessible::queryAccessibleInterface(const_cast<QWidget*>(control))
                                 ->text(QAccessible::Name));
    }
    return {controls, sheet.grab().toImage()};
}

} // namespace

class LatePagesTest : public QObject {
    Q_OBJECT

private slots:
    void builtOnceTheWindowHasPainted();
    void pageShownFirstIsTheSame_data();
    void pageShownFirstIsTheSame();
    void saveAtOnceReadsEveryPage();
};

void LatePagesTest::builtOnceTheWindowHasPainted()
{
    FormFixture fixture(Start::AtOnce);
    TForm1& form = fixture.form();
    QVERIFY(!form.pagesBuilt());
    QVERIFY(!Named<QRadioButton>(form, "rind"));

    QVERIFY(QTest::qWaitFor([&] { return form.pagesBuilt(); }));
    QVERIFY(Named<QRadioButton>(form, "rind") && Named<QLineEdit>(form, "tchf") &&
            Named<QLineEdit>(form, "schemail"));
    QCOMPARE(Named<QTabWidget>(form, "PageControl1")->currentIndex(), 0);
    QCOMPARE(fixture.focusName(), QStringLiteral("PageControl1"));
}

void LatePagesTest::pageShownFirstIsTheSame_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("page 2") << 1;
    QTest::newRow("page 3") << 2;
    QTest::newRow("page 4") << 3;
}

void LatePagesTest::pageShownFirstIsTheSame()
{
    QFETCH(int, page);
    PageView settled;
    {
        FormFixture fixture;
        settled = ViewOf(fixture.form(), page);
    }

    FormFixture fixture(Start::AtOnce);
    TForm1& form = fixture.form();
    QVERIFY(!form.pagesBuilt());
    // As Ctrl+Tab or a click on the tab would, before the window has painted itself.
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(page);
    QVERIFY(form.pagesBuilt());
    // Compared in the same state as the settled form, the active window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const PageView atOnce = ViewOf(form, page);

    QCOMPARE(atOnce.controls, settled.controls);
    QCOMPARE(atOnce.picture, settled.picture);
}

void LatePagesTest::saveAtOnceReadsEveryPage()
{
    FormFixture fixture(Start::AtOnce);
    TForm1& form = fixture.form();
    QVERIFY(!form.pagesBuilt());

    QTest::mouseClick(Named<QPushButton>(form, "Button1"), Qt::LeftButton);

    // Every required field of every page is named, as for a form that has settled.
    QCOMPARE(fixture.boxes().size(), size_t(1));
    QCOMPARE(fixture.boxes().front().text, passport::CheckPassport(passport::TPassport{}));
}

QTEST_MAIN(LatePagesTest)
#include "late_pages_test.moc"
