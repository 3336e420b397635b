#include "ui/form1.h"

#include "app/guarded.h"
#include "app/messagebox.h"
#include "app/windowframe.h"
#include "passport/check.h"
#include "ui/accessiblenames.h"
#include "ui/banner.h"
#include "ui/controlkinds.h"
#include "ui/cp1251input.h"
#include "ui/dropfile.h"
#include "ui/focusorder.h"
#include "ui/pageswitch.h"
#include "ui/readform.h"

namespace form {

TForm1* Form1 = nullptr;

namespace {

// What every part of the form gets once its controls are built: their kinds' common properties,
// screen-reader names where captions are shared, and the guard against characters that a
// passport cannot hold.
void SetUpControls(QWidget& part)
{
    ApplyControlKinds(part);
    NameFieldsBySharedCaptions(part);
    GuardCp1251Input(part);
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

TForm1::TForm1(QWidget* parent) : shell::TForm(parent)
{
    Form1 = this;
    setWindowTitle(QStringLiteral("Электронный паспорт работы "));
    UseWindowFace(*this);
    setDesignedBounds(shell::kFrameLeft, shell::kFrameTop, shell::kFrameWidth, shell::kFrameHeight,
                      QSize(shell::kClientWidth, shell::kClientHeight));

    Ui::TForm1::setupUi(clientArea());
    Image1->setPixmap(BannerPixmap());
    SetUpControls(*clientArea());
    InstallPageSwitch(*PageControl1);
    // Last, so that a file dropped onto a field opens the file before the field's own guard
    // could take the file's name for text.
    InstallFileDrop(*this);

    // A click on an empty part of the window leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);

    connect(Button1, &QPushButton::clicked, this, shell::Guarded([this] { Button1Click(); }));

    // No control is named to take the focus first, so it starts on the first stop: the tab strip.
    if (QWidget* first = NextFocusStop(*this, true, *this))
        first->setFocus(Qt::OtherFocusReason);

    for (QWidget* page : {TabSheet2, TabSheet3, TabSheet4})
        page->installEventFilter(this);
    connect(this, &shell::TForm::settled, this, &TForm1::buildPages);
}

void TForm1::buildPages()
{
    if (pagesBuilt_)
        return;
    pagesBuilt_ = true;
    Ui::Page2::setupUi(TabSheet2);
    Ui::Page3::setupUi(TabSheet3);
    Ui::Page4::setupUi(TabSheet4);

    // Each page's stops follow the previous page's, and the identifier and the save button
    // close the round, as on a form built in one piece.
    QWidget* last = addsub;
    for (QWidget* page : {TabSheet2, TabSheet3, TabSheet4}) {
        SetUpControls(*page);
        last = PlaceInFocusChain(*page, *last);
        page->removeEventFilter(this);
        ShowBuiltControls(*page);
    }
    setTabOrder(last, ID);
    setTabOrder(ID, Button1);
    InstallFileDrop(*this);

    connect(rind, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rindClick();
    });
    connect(rcol, &QRadioButton::toggled, this, [this](bool checked) {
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
    Form1->Panel1->show();
    Form1->Panel2->hide();
}

void TForm1::rcolClick()
{
    Form1->Panel1->hide();
    Form1->Panel2->show();
}

void TForm1::Button1Click()
{
    buildPages();
    passport::SavePassport(ReadForm(*clientArea()), shell::ShowMessageBox);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A page shown before its controls were built gets them before it paints.
    if (event->type() == QEvent::Show && !pagesBuilt_ &&
        (watched == TabSheet2 || watched == TabSheet3 || watched == TabSheet4))
        buildPages();
    return shell::TForm::eventFilter(watched, event);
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
