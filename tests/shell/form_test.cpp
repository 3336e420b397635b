// The main window's frame: its place and size, AutoScroll, background and font.
#include "app/form.h"
#include "app/windowfont.h"
#include "app/windowframe.h"
#include "shell_test_main.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// The form is built with this rectangle, and opensAtItsDesignedFrame then expects the shown window
// to report the same one.
constexpr QRect kFrame(shell::kFrameLeft, shell::kFrameTop, shell::kFrameWidth,
                       shell::kFrameHeight);
// The row that resizes to this size expects no scroll bar, so it has to hold the 713 by 697
// control.
constexpr QSize kClient(shell::kClientWidth, shell::kClientHeight);

// A form with one control that covers what the passport form covers: 713 by 697.
class CoveredForm : public shell::TForm {
public:
    // The member initialiser of control has already run when this body starts, so the control can
    // be placed before the bounds are set.
    CoveredForm()
    {
        control->setGeometry(0, 0, 713, 697);
        setDesignedBounds(kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height(), kClient);
    }

    // Initialised after the TForm base is constructed, which is why clientArea() can be called
    // here. The client area is its parent and deletes it.
    QWidget* control = new QWidget(clientArea());
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies rows to
// its namesake. Each window test builds its own form, so no size or scroll state carries over.
class FormTest : public QObject {
    Q_OBJECT

private slots:
    void opensAtItsDesignedFrame();
    void scrollsWhenSmallerThanTheControls_data();
    void scrollsWhenSmallerThanTheControls();
    void rangeFollowsControlsAddedLater();
    void backgroundIsTheButtonColour();
    void isAnOrdinarySizeableWindow();
    void windowFontFamily_data();
    void windowFontFamily();
    void windowFontIsInstalledAtItsPixelSize();
};

void FormTest::opensAtItsDesignedFrame()
{
    // With no window manager, the frame is the window itself.
    CoveredForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Retries until the geometry settles, since the window system may report the final frame only
    // after the window is exposed.
    QTRY_COMPARE(form.frameGeometry(), kFrame);
}

void FormTest::scrollsWhenSmallerThanTheControls_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("controlVisible");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("designed client size") << kClient << true << false << false;
    // The boundary case: a client area exactly as large as the control needs no bar.
    QTest::newRow("as high as the controls") << QSize(713, 697) << true << false << false;
    // 600 is less than 697, so the vertical bar is needed. The 900 leaves enough width beside that
    // bar for the 713 of the control, so no horizontal bar follows from it.
    QTest::newRow("lower than the controls") << QSize(900, 600) << true << false << true;
    QTest::newRow("narrower than the controls") << QSize(600, 900) << true << true << false;
    QTest::newRow("smaller both ways") << QSize(400, 300) << true << true << true;
    // The same size as the row above, where both bars appear. Only the control's visibility
    // differs, so a bar here would mean that hidden controls enter the range.
    QTest::newRow("hidden control does not count") << QSize(400, 300) << false << false << false;
}

void FormTest::scrollsWhenSmallerThanTheControls()
{
    QFETCH(QSize, size);
    QFETCH(bool, controlVisible);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);

    CoveredForm form;
    // Set before the form is shown: a child hidden explicitly stays hidden when its parent
    // appears.
    form.control->setVisible(controlVisible);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(size);
    QTRY_COMPARE(form.size(), size);
    QTRY_COMPARE(form.horizontalScrollBar()->isVisible(), horizontal);
    QTRY_COMPARE(form.verticalScrollBar()->isVisible(), vertical);
    // The viewport's own height is used, not the row's, because a horizontal bar takes some of it
    // away. With a viewport 600 high the maximum is 697 - 600 = 97.
    if (vertical) {
        // The whole of the controls can be scrolled into view.
        QCOMPARE(form.verticalScrollBar()->maximum(), 697 - form.viewport()->height());
    }
}

void FormTest::rangeFollowsControlsAddedLater()
{
    CoveredForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(kClient);
    // Starting without a bar ensures that the one seen later comes from the added control.
    QTRY_VERIFY(!form.verticalScrollBar()->isVisible());

    auto* low = new QWidget(form.clientArea());
    low->setGeometry(10, 900, 50, 20);
    // A child created under a parent that is already visible stays hidden until it is shown
    // itself, and hidden controls do not count.
    low->show();
    // The new bottom edge is 900 + 20 = 920. Its right edge is only 10 + 50 = 60, so the width is
    // still that of the first control, 713.
    QTRY_COMPARE(form.scrollRange(), QSize(713, 920));
    QTRY_VERIFY(form.verticalScrollBar()->isVisible());

    // Deleting the widget takes it out of its parent, and the range has to shrink back without any
    // call on the form.
    delete low;
    QTRY_COMPARE(form.scrollRange(), QSize(713, 697));
    QTRY_VERIFY(!form.verticalScrollBar()->isVisible());
}

void FormTest::backgroundIsTheButtonColour()
{
    CoveredForm form;
    // The control would otherwise cover the points that are sampled.
    form.control->hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage image = form.grab().toImage();
    const QColor button = form.palette().color(QPalette::Button);
    // One point near the top left and one near the bottom right, so a background painted over only
    // part of the form is noticed.
    for (const QPoint p : {QPoint(5, 5), QPoint(image.width() - 5, image.height() - 5)})
        QCOMPARE(image.pixelColor(p), button);
}

void FormTest::isAnOrdinarySizeableWindow()
{
    CoveredForm form;
    QVERIFY(form.isWindow());
    QCOMPARE(form.windowType(), Qt::Window);
    const Qt::WindowFlags flags = form.windowFlags();
    // Without CustomizeWindowHint the window gets every decoration: title bar, window menu,
    // minimise, maximise and close buttons.
    QVERIFY(!(flags & Qt::CustomizeWindowHint));
    QVERIFY(!(flags & (Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)));
    // The scrolling rows resize the form to 400 by 300, which a larger minimum width would
    // prevent.
    QVERIFY(form.minimumSize().width() < 400);
    // QWIDGETSIZE_MAX is Qt's default maximum, meaning that no limit was set.
    QCOMPARE(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void FormTest::windowFontFamily_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    // The chosen face stands second in the list, so preference decides and not the order of
    // installation.
    QTest::newRow("PT Sans installed")
        << QStringList{u"DejaVu Sans"_s, u"PT Sans"_s} << u"PT Sans"_s;
    // The result is spelt "PT Sans" although the installed name is in lower case.
    QTest::newRow("names compare without case") << QStringList{u"pt sans"_s} << u"PT Sans"_s;
    QTest::newRow("nearest in width")
        << QStringList{u"DejaVu Sans"_s, u"Liberation Sans"_s} << u"Liberation Sans"_s;
    QTest::newRow("only a wide face") << QStringList{u"DejaVu Sans"_s} << u"DejaVu Sans"_s;
    // Family names are matched whole: a longer name that begins with a wanted one does not count.
    QTest::newRow("PT Sans Narrow is not PT Sans")
        << QStringList{u"PT Sans Narrow"_s, u"Noto Sans"_s} << u"Noto Sans"_s;
    // An installed family that is not among the wanted ones is passed over for the fallback, the
    // second argument of ChooseWindowFamily.
    QTest::newRow("none of them") << QStringList{u"Unknown Sans"_s} << u"System Face"_s;
    QTest::newRow("nothing") << QStringList{} << u"System Face"_s;
}

void FormTest::windowFontFamily()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QCOMPARE(shell::ChooseWindowFamily(installed, u"System Face"_s), chosen);
}

void FormTest::windowFontIsInstalledAtItsPixelSize()
{
    const QFont font = shell::WindowFont(11, true);
    QVERIFY(QFontDatabase::families(QFontDatabase::Cyrillic).contains(font.family()));
    // QFontInfo describes the font that Qt really matched, whereas QFont only repeats the request.
    // A silent substitution would show up as a different family or size.
    const QFontInfo info(font);
    QCOMPARE(info.family(), font.family());
    QCOMPARE(info.pixelSize(), 11);
    QVERIFY(info.bold());
}

SHELL_TEST_MAIN(FormTest)
#include "form_test.moc"
