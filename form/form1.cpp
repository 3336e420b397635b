#include "form/form1.h"

#include "accessiblenames.h"
#include "banner.h"
#include "controlkinds.h"
#include "dropfile.h"
#include "fieldinput.h"
#include "focusorder.h"
#include "form/windowframe.h"
#include "frontend/authorship.h"
#include "frontend/design.h"
#include "pageswitch.h"
#include "passport/check.h"
#include "qtcontrols.h"
#include "readform.h"
#include "shell/guarded.h"
#include "shell/messagebox.h"
#include "ui_form1.h"
#include "ui_page2.h"
#include "ui_page3.h"
#include "ui_page4.h"

#include <QTimer>
#include <chrono>

namespace form {

TForm1* Form1 = nullptr;

namespace {

// Building the later pages takes the event loop a few milliseconds. A window manager activates
// the window as it maps it, and the program takes the activation once its first paint is done;
// the focused tab strip then repaints. Built before that, the pages would hold that repaint
// back, so they wait until the activation has been handled, or, where nothing activates the
// window, a while longer than a window manager takes.
constexpr std::chrono::milliseconds kAfterActivation{20};
constexpr std::chrono::milliseconds kWithoutActivation{250};

// What every part of the form gets once its controls are built: their kinds' common properties,
// screen-reader names, and the guard that lets into a field only what a passport can hold there.
void SetUpControls(QWidget& part)
{
    ApplyControlKinds(part);
    NameFields(part);
    GuardFieldInput(part);
}

// Controls built inside a page that is already shown stay hidden until shown themselves.
void ShowBuiltControls(QWidget& page)
{
    if (!page.isVisible())
        return;
    for (QWidget* control : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->testAttribute(Qt::WA_WState_ExplicitShowHide))
            control->show();
    }
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : shell::DesignedWindow(parent), ui_(std::make_unique<Ui::TForm1>()),
      pagesTimer_(new QTimer(this))
{
    Form1 = this;
    const std::u16string_view caption = frontend::kWindow.caption;
    setWindowTitle(QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size())));
    UseWindowFace(*this);
    setDesignedBounds(kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight,
                      QSize(kClientWidth, kClientHeight));

    {
        const WindowFontAsDefault face(*this);
        ui_->setupUi(clientArea());
    }
    ui_->Image1->setPixmap(BannerPixmap());
    SetUpControls(*clientArea());
    InstallPageSwitch(*ui_->PageControl1);
    // Last, so that a file dropped onto a field opens the file before the field's own guard
    // could take the file's name for text.
    InstallFileDrop(*this);

    // A click on an empty part of the window leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);

    connect(ui_->Button1, &QPushButton::clicked, this, shell::Guarded([this] { Button1Click(); }));

    // No control is named to take the focus first, so it starts on the first stop: the tab strip.
    if (QWidget* first = NextFocusStop(*this, true, *this))
        first->setFocus(Qt::OtherFocusReason);

    for (QWidget* page : {ui_->TabSheet2, ui_->TabSheet3, ui_->TabSheet4})
        page->installEventFilter(this);
    pagesTimer_->setSingleShot(true);
    connect(pagesTimer_, &QTimer::timeout, this, &TForm1::buildPages);
    connect(this, &shell::DesignedWindow::settled, this, &TForm1::buildPagesOnceInUse);
}

void TForm1::buildPagesOnceInUse()
{
    if (pagesBuilt())
        return;
    // Active already, as where showing a window activates it: nothing is left to repaint.
    if (isActiveWindow())
        QMetaObject::invokeMethod(this, &TForm1::buildPages, Qt::QueuedConnection);
    else
        pagesTimer_->start(kWithoutActivation);
}

QWidget& TForm1::controls()
{
    buildPages();
    return *clientArea();
}

void TForm1::buildPages()
{
    if (page2_)
        return;
    pagesTimer_->stop();
    page2_ = std::make_unique<Ui::Page2>();
    page3_ = std::make_unique<Ui::Page3>();
    page4_ = std::make_unique<Ui::Page4>();
    {
        const WindowFontAsDefault face(*this);
        page2_->setupUi(ui_->TabSheet2);
        page3_->setupUi(ui_->TabSheet3);
        page4_->setupUi(ui_->TabSheet4);
    }

    // Each page's stops follow the previous page's, and the identifier and the save button
    // close the round, as on a form built in one piece.
    QWidget* last = ui_->addsub;
    for (QWidget* page : {ui_->TabSheet2, ui_->TabSheet3, ui_->TabSheet4}) {
        SetUpControls(*page);
        last = PlaceInFocusChain(*page, *last);
        page->removeEventFilter(this);
        ShowBuiltControls(*page);
    }
    setTabOrder(last, ui_->ID);
    setTabOrder(ui_->ID, ui_->Button1);
    InstallFileDrop(*this);

    connect(page2_->rind, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rindClick();
    });
    connect(page2_->rcol, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rcolClick();
    });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

// The handlers act on the program's one form, as every handler of the form does.
void TForm1::rindClick()
{
    QtControls controls(*Form1->clientArea());
    frontend::ShowIndividualAuthor(controls);
}

void TForm1::rcolClick()
{
    QtControls controls(*Form1->clientArea());
    frontend::ShowCollectiveOfAuthors(controls);
}

void TForm1::Button1Click()
{
    passport::SavePassport(ReadForm(controls()), shell::ShowMessageBox);
}

bool TForm1::event(QEvent* event)
{
    // The activation's repaint is posted after this event: the pages follow it.
    if (event->type() == QEvent::WindowActivate && pagesTimer_->isActive())
        pagesTimer_->start(kAfterActivation);
    return shell::DesignedWindow::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A page shown before its controls were built gets them before it paints.
    if (event->type() == QEvent::Show && !pagesBuilt() &&
        (watched == ui_->TabSheet2 || watched == ui_->TabSheet3 || watched == ui_->TabSheet4))
        buildPages();
    return shell::DesignedWindow::eventFilter(watched, event);
}

bool TForm1::focusNextPrevChild(bool next)
{
    QWidget* from = focusWidget();
    QWidget* to = NextFocusStop(from ? *from : *this, next, *this);
    if (!to)
        return false;
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    ensureWidgetVisible(to);
    return true;
}

} // namespace form
