#include "ui/form1.h"

#include "app/guarded.h"
#include "app/messagebox.h"
#include "app/windowfont.h"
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

TForm1::TForm1(QWidget* parent) : shell::TForm(parent)
{
    Form1 = this;
    setWindowTitle(QStringLiteral("Электронный паспорт работы "));
    setFont(shell::WindowFont(11));
    setDesignedBounds(shell::kFrameLeft, shell::kFrameTop, shell::kFrameWidth, shell::kFrameHeight,
                      QSize(shell::kClientWidth, shell::kClientHeight));

    setupUi(clientArea());
    Image1->setPixmap(BannerPixmap());
    ApplyControlKinds(*clientArea());
    NameFieldsBySharedCaptions(*clientArea());
    GuardCp1251Input(*clientArea());
    InstallPageSwitch(*PageControl1);
    // Last, so that a file dropped onto a field opens the file before the field's own guard
    // could take the file's name for text.
    InstallFileDrop(*this);

    // A click on an empty part of the window leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);

    connect(rind, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rindClick();
    });
    connect(rcol, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rcolClick();
    });
    connect(Button1, &QPushButton::clicked, this, shell::Guarded([this] { Button1Click(); }));

    // No control is named to take the focus first, so it starts on the first stop: the tab strip.
    if (QWidget* first = NextFocusStop(*this, true, *this))
        first->setFocus(Qt::OtherFocusReason);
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
    passport::SavePassport(ReadForm(*clientArea()), shell::ShowMessageBox);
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
