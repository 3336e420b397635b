#include "ui/form1.h"

#include "app/guarded.h"
#include "app/messagebox.h"
#include "app/windowfont.h"
#include "ui/controlkinds.h"
#include "ui/dropfile.h"
#include "ui/focusorder.h"
#include "ui/pageswitch.h"
#include "ui/readform.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : shell::TForm(parent), showMessageBox_(shell::ShowMessageBox)
{
    Form1 = this;
    setWindowTitle(QStringLiteral("Электронный паспорт работы "));
    setFont(shell::WindowFont(11));
    setDesignedBounds(249, 15, 721, 734, QSize(713, 707));

    // The banner lives in this library's resources; a static library must register them itself.
    Q_INIT_RESOURCE(form1);
    setupUi(clientArea());
    form::ApplyControlKinds(*clientArea());
    form::InstallPageSwitch(*PageControl1);
    form::InstallFileDrop(*this);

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
    if (QWidget* first = form::NextFocusStop(*this, true, *this))
        first->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::rindClick()
{
    Panel1->show();
    Panel2->hide();
}

void TForm1::rcolClick()
{
    Panel1->hide();
    Panel2->show();
}

void TForm1::Button1Click()
{
    passport::SavePassport(form::ReadPassport(*clientArea()), showMessageBox_);
}

void TForm1::setMessageBox(passport::ShowMessageBox showMessageBox)
{
    showMessageBox_ = std::move(showMessageBox);
}

bool TForm1::focusNextPrevChild(bool next)
{
    QWidget* from = focusWidget();
    QWidget* to = form::NextFocusStop(from ? *from : *this, next, *this);
    if (!to)
        return false;
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    ensureWidgetVisible(to);
    return true;
}
