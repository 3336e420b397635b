// TForm1: the main window with the passport form.
#pragma once

#include "app/form.h"
#include "ui_form1.h"

namespace form {

// The controls are built from form1.ui and are members under their designed names (ID, Title,
// rsub1, Panel1, Label2, ...), so the handlers and the save command reach them by name.
class TForm1 : public shell::TForm, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The authorship switch: show the chosen kind's panel and hide the other. Nothing is cleared,
    // and neither panel moves. They run only when their radio button becomes checked.
    void rindClick();
    void rcolClick();

    // The save command: reads every entry control into a record and saves it, reporting in the
    // program's message box.
    void Button1Click();

protected:
    bool focusNextPrevChild(bool next) override;
};

// The program's one form, through which its handlers reach the controls. It is set as soon as
// construction begins, before the controls are built, so that code running while they are built
// already reaches the form through it.
extern TForm1* Form1;

} // namespace form
