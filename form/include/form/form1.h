// TForm1: the main window with the passport form.
#pragma once

#include "shell/designedwindow.h"
#include "ui_form1.h"
#include "ui_page2.h"
#include "ui_page3.h"
#include "ui_page4.h"

namespace form {

// The controls are built from form1.ui (the top band, page 1 and the save button) and
// page2.ui to page4.ui, and are members under their designed names (ID, Title, rsub1, Panel1,
// Label2, ...), so the handlers and the save command reach them by name.
//
// Pages 2 to 4 are not on the screen when the window opens, so their controls are built only
// once the window has settled (painted at the size its frame fit gave), or before that as soon
// as anything needs them: a page about to be shown, the save, a passport being opened. Until
// then their members are null.
class TForm1 : public shell::DesignedWindow,
               public Ui::TForm1,
               public Ui::Page2,
               public Ui::Page3,
               public Ui::Page4 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Builds the controls of pages 2 to 4 if they are not built yet. Whatever reads or fills
    // every field calls it first.
    void buildPages();
    bool pagesBuilt() const { return pagesBuilt_; }

    // The authorship switch: show the chosen kind's panel and hide the other. Nothing is cleared,
    // and neither panel moves. They run only when their radio button becomes checked.
    void rindClick();
    void rcolClick();

    // The save command: reads every entry control into a record and saves it, reporting in the
    // program's message box.
    void Button1Click();

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pagesBuilt_ = false;
};

// The program's one form, through which its handlers reach the controls. It is set as soon as
// construction begins, before the controls are built, so that code running while they are built
// already reaches the form through it.
extern TForm1* Form1;

} // namespace form
