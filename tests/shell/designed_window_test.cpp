// The main window's frame: its place and size on the screen it opens on, AutoScroll, background
// and font. Run once per screen: EXPECTED_FRAME ("x,y,width,height") is where the frame must open
// on the screen that the platform gives; unset, it is the designed frame.
#include "form/windowframe.h"
#include "shell/designedwindow.h"
#include "shell/windowfont.h"
#include "shell_test_main.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

constexpr QRect kFrame(shell::kFrameLeft, shell::kFrameTop, shell::kFrameWidth,
                       shell::kFrameHeight);
constexpr QSize kClient(shell::kClientWidth, shell::kClientHeight);

// A form with one control that covers what the passport form covers: 713 by 697.
class CoveredForm : public shell::TForm {
public:
    CoveredForm()
    {
        control->setGeometry(0, 0, 713, 697);
        setDesignedBounds(kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height(), kClient);
    }

    QWidget* control = new QWidget(clientArea());
};

// What the window system last made of a window's size, and whether its contents have painted
// since.
class ResizeWatch : public QObject {
public:
    QSize windowSize;
    bool paintedSince = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched->isWindowType()) {
            windowSize = static_cast<QResizeEvent*>(event)->size();
            paintedSince = false;
        } else if (event->type() == QEvent::Paint) {
            paintedSince = true;
        }
        return false;
    }
};

QRect ExpectedFrame()
{
    const QList<int> parts = [] {
        QList<int> numbers;
        for (const QString& part : qEnvironmentVariable("EXPECTED_FRAME").split(u','))
            numbers.append(part.toInt());
        return numbers;
    }();
    return parts.size() == 4 ? QRect(parts[0], parts[1], parts[2], parts[3]) : kFrame;
}

} // namespace

class FormTest : public QObject {
    Q_OBJECT

private slots:
    void fitIntoArea_data();
    void fitIntoArea();
    void opensAtItsFrameFittedToTheScreen();
    void scrollsWhenSmallerThanTheControls_data();
    void scrollsWhenSmallerThanTheControls();
    void rangeFollowsControlsAddedLater();
    void settlesOnceAfterPaintingItsFittedSize();
    void backgroundIsTheButtonColour();
    void isAnOrdinarySizeableWindow();
    void windowFontFamily_data();
    void windowFontFamily();
    void windowFontIsInstalledAtItsPixelSize();
};

void FormTest::fitIntoArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("fits") << QRect(0, 0, 1280, 1024) << kFrame;
    QTest::newRow("fits exactly") << kFrame << kFrame;
    QTest::newRow("no area") << QRect() << kFrame;
    QTest::newRow("moved left and up") << QRect(0, 0, 900, 740) << QRect(179, 6, 721, 734);
    QTest::newRow("moved, then shrunk") << QRect(0, 0, 800, 600) << QRect(79, 0, 721, 600);
    QTest::newRow("150 % of 1920 by 1080") << QRect(0, 0, 1280, 720) << QRect(249, 0, 721, 720);
    QTest::newRow("shrunk both ways") << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
    QTest::newRow("below a top panel") << QRect(0, 30, 1280, 994) << QRect(249, 30, 721, 734);
    QTest::newRow("right of a side panel") << QRect(300, 0, 980, 1024) << QRect(300, 15, 721, 734);
    QTest::newRow("second monitor") << QRect(1280, 0, 800, 600) << QRect(1280, 0, 721, 600);
}

void FormTest::fitIntoArea()
{
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(shell::FitIntoArea(kFrame, area), fitted);
}

void FormTest::opensAtItsFrameFittedToTheScreen()
{
    // With no window manager, the frame is the window itself.
    CoveredForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.frameGeometry(), ExpectedFrame());
    QVERIFY(form.screen()->availableGeometry().contains(form.frameGeometry()));
    // What does not fit can be scrolled into view.
    const bool low = form.height() < 697;
    QTRY_COMPARE(form.verticalScrollBar()->isVisible(), low);
    if (low)
        QTRY_COMPARE(form.verticalScrollBar()->maximum(), 697 - form.viewport()->height());
}

void FormTest::scrollsWhenSmallerThanTheControls_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("controlVisible");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("designed client size") << kClient << true << false << false;
    QTest::newRow("as high as the controls") << QSize(713, 697) << true << false << false;
    QTest::newRow("lower than the controls") << QSize(900, 600) << true << false << true;
    QTest::newRow("narrower than the controls") << QSize(600, 900) << true << true << false;
    QTest::newRow("smaller both ways") << QSize(400, 300) << true << true << true;
    QTest::newRow("hidden control does not count") << QSize(400, 300) << false << false << false;
}

void FormTest::scrollsWhenSmallerThanTheControls()
{
    QFETCH(QSize, size);
    QFETCH(bool, controlVisible);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);

    CoveredForm form;
    form.control->setVisible(controlVisible);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(size);
    QTRY_COMPARE(form.size(), size);
    QTRY_COMPARE(form.horizontalScrollBar()->isVisible(), horizontal);
    QTRY_COMPARE(form.verticalScrollBar()->isVisible(), vertical);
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
    QTRY_VERIFY(!form.verticalScrollBar()->isVisible());

    auto* low = new QWidget(form.clientArea());
    low->setGeometry(10, 900, 50, 20);
    low->show();
    QTRY_COMPARE(form.scrollRange(), QSize(713, 920));
    QTRY_VERIFY(form.verticalScrollBar()->isVisible());

    delete low;
    QTRY_COMPARE(form.scrollRange(), QSize(713, 697));
    QTRY_VERIFY(!form.verticalScrollBar()->isVisible());
}

void FormTest::settlesOnceAfterPaintingItsFittedSize()
{
    CoveredForm form;
    form.winId();
    ResizeWatch watch;
    form.windowHandle()->installEventFilter(&watch);
    form.clientArea()->installEventFilter(&watch);
    QSignalSpy settled(&form, &shell::TForm::settled);
    form.show();

    QVERIFY(settled.wait());
    QCOMPARE(form.frameGeometry(), ExpectedFrame());
    // Painted once the window system had made the window as large as the fit asked.
    QCOMPARE(watch.windowSize, form.size());
    QVERIFY(watch.paintedSince);

    form.hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(settled.count(), 1);
}

void FormTest::backgroundIsTheButtonColour()
{
    CoveredForm form;
    form.control->hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage image = form.grab().toImage();
    const QColor button = form.palette().color(QPalette::Button);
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
    QVERIFY(form.minimumSize().width() < 400);
    QCOMPARE(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void FormTest::windowFontFamily_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("PT Sans installed")
        << QStringList{u"DejaVu Sans"_s, u"PT Sans"_s} << u"PT Sans"_s;
    QTest::newRow("names compare without case") << QStringList{u"pt sans"_s} << u"PT Sans"_s;
    QTest::newRow("nearest in width")
        << QStringList{u"DejaVu Sans"_s, u"Liberation Sans"_s} << u"Liberation Sans"_s;
    QTest::newRow("only a wide face") << QStringList{u"DejaVu Sans"_s} << u"DejaVu Sans"_s;
    QTest::newRow("PT Sans Narrow is not PT Sans")
        << QStringList{u"PT Sans Narrow"_s, u"Noto Sans"_s} << u"Noto Sans"_s;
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
    const QFontInfo info(font);
    QCOMPARE(info.family(), font.family());
    QCOMPARE(info.pixelSize(), 11);
    QVERIFY(info.bold());
}

SHELL_TEST_MAIN(FormTest)
#include "designed_window_test.moc"
