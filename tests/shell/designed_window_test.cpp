// The designed window, tried with the passport window's frame: its place and size on the screen
// it opens on, AutoScroll, background and faces. Run once per screen: EXPECTED_FRAME
// ("x,y,width,height") is where the frame must open on the screen that the platform gives;
// unset, it is the designed frame.
#include "form/windowframe.h"
#include "frameextents.h"
#include "shell/designedwindow.h"
#include "shell/windowfont.h"
#include "shell_test_main.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QRect kFrame(form::kFrameLeft, form::kFrameTop, form::kFrameWidth, form::kFrameHeight);
constexpr QSize kClient(form::kClientWidth, form::kClientHeight);

// A window with one control that covers what the passport form covers: 713 by 697.
class CoveredWindow : public shell::DesignedWindow {
public:
    CoveredWindow()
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

// A device that draws nothing and counts the fills of the whole of its area in one colour: a
// widget rendered into it shows how often its background is painted under its controls.
class FillCounter : public QPaintDevice {
public:
    FillCounter(QSize size, QColor colour) : engine_(size, colour), size_(size) {}

    int fills() const { return engine_.fills; }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmWidthMM:
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine(QSize size, QColor colour) : QPaintEngine(AllFeatures), size_(size), colour_(colour)
        {}

        int fills = 0;

        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& changed) override
        {
            if (changed.state() & DirtyBrush)
                brush_ = changed.brush();
            if (changed.state() & DirtyTransform)
                transform_ = changed.transform();
        }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i) {
                qWarning() << rects[i] << brush_ << transform_;
                if (brush_.style() == Qt::SolidPattern && brush_.color() == colour_ &&
                    transform_.mapRect(rects[i]).contains(QRectF(QPointF(0, 0), size_)))
                    ++fills;
            }
        }
        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i) {
                const QRectF rect(rects[i]);
                drawRects(&rect, 1);
            }
        }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}

    private:
        QSize size_;
        QColor colour_;
        QBrush brush_;
        QTransform transform_;
    };

    mutable Engine engine_;
    QSize size_;
};

// The sizes the window had when it was first exposed and when it was last resized by the window
// system, and how often the window system resized it after it was first exposed.
class ExposeWatch : public QObject {
public:
    QSize exposedSize;
    int resizesAfterExpose = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed() && !exposedSize.isValid())
            exposedSize = window->size();
        else if (event->type() == QEvent::Resize && exposedSize.isValid())
            ++resizesAfterExpose;
        return false;
    }
};

// A window manager that says it tells the frame of a window before it is shown, but never does:
// the names a window manager puts on the root window, set by the test on a server without one.
class SilentWindowManager {
public:
    explicit SilentWindowManager(xcb_connection_t* connection) : connection_(connection)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        own_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, own_, root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        for (const xcb_window_t window : {root, own_})
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, check, XCB_ATOM_WINDOW,
                                32, 1, &own_);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"),
                            XCB_ATOM_ATOM, 32, 1, &request);
        xcb_flush(connection_);
    }

    ~SilentWindowManager()
    {
        xcb_destroy_window(connection_, own_);
        xcb_flush(connection_);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                connection_,
                xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
                nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t* connection_;
    xcb_window_t own_ = 0;
};

xcb_connection_t* X11Connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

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

Q_DECLARE_METATYPE(shell::WindowFace)

class DesignedWindowTest : public QObject {
    Q_OBJECT

private slots:
    void fitIntoArea_data();
    void fitIntoArea();
    void frameForClient_data();
    void frameForClient();
    void opensAtItsFrameFittedToTheScreen();
    void scrollsWhenSmallerThanTheControls_data();
    void scrollsWhenSmallerThanTheControls();
    void rangeFollowsControlsAddedLater();
    void settlesOnceAfterPaintingItsFittedSize_data();
    void settlesOnceAfterPaintingItsFittedSize();
    void opensAtItsFittedSize();
    void backgroundIsTheButtonColour();
    void fillsItsBackgroundOnce();
    void isAnOrdinarySizeableWindow();
    void outlineFamily_data();
    void outlineFamily();
    void faceFollowsTheRatio_data();
    void faceFollowsTheRatio();
    void windowFontsAreInstalledAtTheirSizes_data();
    void windowFontsAreInstalledAtTheirSizes();
};

void DesignedWindowTest::fitIntoArea_data()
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

void DesignedWindowTest::fitIntoArea()
{
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(shell::FitIntoArea(kFrame, area), fitted);
}

void DesignedWindowTest::frameForClient_data()
{
    // The designed client area with the frame of a window manager around it.
    QTest::addColumn<QSize>("clientFrame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("frame");
    const QRect screen(0, 0, 1280, 1024);
    QTest::newRow("thin frame") << QSize(715, 732) << screen << kFrame;
    QTest::newRow("frame as designed") << QSize(721, 734) << screen << kFrame;
    QTest::newRow("thick frame") << QSize(723, 754) << screen << QRect(249, 15, 723, 754);
    QTest::newRow("thick frame, no area") << QSize(723, 754) << QRect() << QRect(249, 15, 723, 754);
    QTest::newRow("thick frame at the edge")
        << QSize(723, 754) << QRect(0, 0, 971, 760) << QRect(249, 15, 722, 745);
    QTest::newRow("screen smaller than designed")
        << QSize(723, 754) << QRect(0, 0, 800, 600) << kFrame;
}

void DesignedWindowTest::frameForClient()
{
    QFETCH(QSize, clientFrame);
    QFETCH(QRect, area);
    QFETCH(QRect, frame);
    QCOMPARE(shell::FrameForClient(kFrame, clientFrame, area), frame);
}

void DesignedWindowTest::opensAtItsFrameFittedToTheScreen()
{
    // With no window manager, the frame is the window itself.
    CoveredWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.frameGeometry(), ExpectedFrame());
    QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
    // What does not fit can be scrolled into view.
    const bool low = window.height() < 697;
    QTRY_COMPARE(window.verticalScrollBar()->isVisible(), low);
    if (low)
        QTRY_COMPARE(window.verticalScrollBar()->maximum(), 697 - window.viewport()->height());
}

void DesignedWindowTest::scrollsWhenSmallerThanTheControls_data()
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

void DesignedWindowTest::scrollsWhenSmallerThanTheControls()
{
    QFETCH(QSize, size);
    QFETCH(bool, controlVisible);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);

    CoveredWindow window;
    window.control->setVisible(controlVisible);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(size);
    QTRY_COMPARE(window.size(), size);
    QTRY_COMPARE(window.horizontalScrollBar()->isVisible(), horizontal);
    QTRY_COMPARE(window.verticalScrollBar()->isVisible(), vertical);
    if (vertical) {
        // The whole of the controls can be scrolled into view.
        QCOMPARE(window.verticalScrollBar()->maximum(), 697 - window.viewport()->height());
    }
}

void DesignedWindowTest::rangeFollowsControlsAddedLater()
{
    CoveredWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(kClient);
    QTRY_VERIFY(!window.verticalScrollBar()->isVisible());

    auto* low = new QWidget(window.clientArea());
    low->setGeometry(10, 900, 50, 20);
    low->show();
    QTRY_COMPARE(window.scrollRange(), QSize(713, 920));
    QTRY_VERIFY(window.verticalScrollBar()->isVisible());

    delete low;
    QTRY_COMPARE(window.scrollRange(), QSize(713, 697));
    QTRY_VERIFY(!window.verticalScrollBar()->isVisible());
}

void DesignedWindowTest::settlesOnceAfterPaintingItsFittedSize_data()
{
    // A window manager that says it tells the frame beforehand but does not leaves the fit to be
    // made once the window is framed, as where the question is not known.
    QTest::addColumn<bool>("silentWindowManager");
    QTest::newRow("as the window system is") << false;
    QTest::newRow("a window manager that does not tell the frame") << true;
}

void DesignedWindowTest::settlesOnceAfterPaintingItsFittedSize()
{
    QFETCH(bool, silentWindowManager);
    std::optional<SilentWindowManager> silent;
    if (silentWindowManager) {
        xcb_connection_t* connection = X11Connection();
        if (!connection)
            QSKIP("the frame is told beforehand only on X11");
        silent.emplace(connection);
    }
    CoveredWindow window;
    window.winId();
    ResizeWatch watch;
    window.windowHandle()->installEventFilter(&watch);
    window.clientArea()->installEventFilter(&watch);
    QSignalSpy settled(&window, &shell::DesignedWindow::settled);
    window.show();

    QVERIFY(settled.wait());
    QCOMPARE(window.frameGeometry(), ExpectedFrame());
    // Painted once the window system had made the window as large as the fit asked.
    QCOMPARE(watch.windowSize, window.size());
    QVERIFY(watch.paintedSince);

    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(settled.count(), 1);
}

// On X11 the window manager is asked for the frame before the window is shown, so that the window
// opens at the size that the fit gives and is not resized once on screen; without a window
// manager, the frame is known to be none.
void DesignedWindowTest::opensAtItsFittedSize()
{
    if (!X11Connection())
        QSKIP("the frame is told beforehand only on X11");
    // The window manager answers in milliseconds, but a loaded machine may take it past the
    // program's own wait: this test is of what the window does with the answer.
    shell::FrameQuestion::setAnswerWait(std::chrono::seconds(10));
    CoveredWindow window;
    window.winId();
    ExposeWatch watch;
    window.windowHandle()->installEventFilter(&watch);
    QSignalSpy settled(&window, &shell::DesignedWindow::settled);
    window.show();

    QVERIFY(settled.wait());
    QCOMPARE(window.frameGeometry(), ExpectedFrame());
    QCOMPARE(watch.exposedSize, window.size());
    QCOMPARE(watch.resizesAfterExpose, 0);
}

void DesignedWindowTest::backgroundIsTheButtonColour()
{
    CoveredWindow window;
    window.control->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    const QColor button = window.palette().color(QPalette::Button);
    for (const QPoint p : {QPoint(5, 5), QPoint(image.width() - 5, image.height() - 5)})
        QCOMPARE(image.pixelColor(p), button);
}

// The window, the scroll area's viewport and the client area cover the same pixels, each filled
// in the window's colour: the background is painted once under the controls, by the client area
// that covers the other two, not by each of them.
void DesignedWindowTest::fillsItsBackgroundOnce()
{
    CoveredWindow window;
    window.control->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FillCounter counter(window.size(), window.palette().color(QPalette::Button));
    window.render(&counter);
    QCOMPARE(counter.fills(), 1);
}

void DesignedWindowTest::isAnOrdinarySizeableWindow()
{
    CoveredWindow window;
    QVERIFY(window.isWindow());
    QCOMPARE(window.windowType(), Qt::Window);
    const Qt::WindowFlags flags = window.windowFlags();
    // Without CustomizeWindowHint the window gets every decoration: title bar, window menu,
    // minimise, maximise and close buttons.
    QVERIFY(!(flags & Qt::CustomizeWindowHint));
    QVERIFY(!(flags & (Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)));
    QVERIFY(window.minimumSize().width() < 400);
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void DesignedWindowTest::outlineFamily_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("Liberation Sans installed")
        << QStringList{u"DejaVu Sans"_s, u"PT Sans"_s, u"Liberation Sans"_s}
        << u"Liberation Sans"_s;
    QTest::newRow("names compare without case")
        << QStringList{u"liberation sans"_s} << u"Liberation Sans"_s;
    QTest::newRow("the same widths under another name")
        << QStringList{u"DejaVu Sans"_s, u"Arimo"_s} << u"Arimo"_s;
    QTest::newRow("narrower before wider")
        << QStringList{u"DejaVu Sans"_s, u"PT Sans"_s} << u"PT Sans"_s;
    QTest::newRow("only a wide face") << QStringList{u"DejaVu Sans"_s} << u"DejaVu Sans"_s;
    QTest::newRow("Liberation Sans Narrow is not Liberation Sans")
        << QStringList{u"Liberation Sans Narrow"_s, u"Noto Sans"_s} << u"Noto Sans"_s;
    QTest::newRow("none of them") << QStringList{u"Unknown Sans"_s} << u"System Face"_s;
    QTest::newRow("nothing") << QStringList{} << u"System Face"_s;
}

void DesignedWindowTest::outlineFamily()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QCOMPARE(shell::ChooseOutlineFamily(installed, u"System Face"_s), chosen);
}

void DesignedWindowTest::faceFollowsTheRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<shell::WindowFace>("face");
    QTest::newRow("1") << 1.0 << shell::WindowFace::Bitmap;
    QTest::newRow("1.25") << 1.25 << shell::WindowFace::Outline;
    QTest::newRow("2") << 2.0 << shell::WindowFace::Outline;
    QTest::newRow("0.5") << 0.5 << shell::WindowFace::Outline;
}

void DesignedWindowTest::faceFollowsTheRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(shell::WindowFace, face);
    QCOMPARE(shell::WindowFaceFor(ratio), face);
}

// Each size and weight that the layout names, drawn in the face asked for: the bitmap face from
// its own strike, with the line height of the layout's labels.
void DesignedWindowTest::windowFontsAreInstalledAtTheirSizes_data()
{
    QTest::addColumn<shell::WindowFace>("face");
    QTest::addColumn<int>("characterHeight");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("lineHeight");
    const QString bitmap = shell::kBitmapFamily.toString();
    const QString outline = u"Liberation Sans"_s;
    QTest::newRow("bitmap window")
        << shell::WindowFace::Bitmap << 11 << false << bitmap << 13 << 13;
    QTest::newRow("bitmap item") << shell::WindowFace::Bitmap << 11 << true << bitmap << 13 << 13;
    QTest::newRow("bitmap heading")
        << shell::WindowFace::Bitmap << 13 << true << bitmap << 16 << 16;
    QTest::newRow("bitmap regular 13")
        << shell::WindowFace::Bitmap << 13 << false << bitmap << 16 << 16;
    QTest::newRow("outline window")
        << shell::WindowFace::Outline << 11 << false << outline << 11 << 0;
    QTest::newRow("outline heading")
        << shell::WindowFace::Outline << 13 << true << outline << 13 << 0;
}

void DesignedWindowTest::windowFontsAreInstalledAtTheirSizes()
{
    QFETCH(shell::WindowFace, face);
    QFETCH(int, characterHeight);
    QFETCH(bool, bold);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(int, lineHeight);
    const QFont font = shell::WindowFont(face, characterHeight, bold);
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pixelSize(), pixelSize);
    QCOMPARE(info.bold(), bold);
    if (lineHeight > 0)
        QCOMPARE(QFontMetrics(font).height(), lineHeight);
}

SHELL_TEST_MAIN(DesignedWindowTest)
#include "designed_window_test.moc"
