// TForm1: the main window with the passport form.
#pragma once

#include "shell/designedwindow.h"

#include <memory>

class QTimer;

namespace Ui {
class TForm1;
class Page2;
class Page3;
class Page4;
} // namespace Ui

namespace form {

// The controls are built from form1.ui (the top band, page 1 and the save button) and page2.ui to
// page4.ui. They keep their designed names (ID, Title, rsub1, Panel1, Label2, ...) as object
// names, by which the field table finds them; the handlers reach them through the designed
// classes, which the form keeps to itself.
//
// Pages 2 to 4 are not on the screen when the window opens, so their controls are built only
// once the window has settled (painted at the size its frame fit gave) and is in use: active,
// with what its activation repaints painted, or a moment after settling where nothing activates
// it. Before that they are built as soon as anything needs them: a page about to be shown, or a
// call of controls().
class TForm1 : public shell::DesignedWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Every control of the form, those of the later pages too, built first where they are not yet
    // built: the way in for whatever reads or fills the fields (the save, opening a passport).
    QWidget& controls();
    bool pagesBuilt() const { return page2_ != nullptr; }

    // The authorship switch: show the chosen kind's panel and hide the other. Nothing is cleared,
    // and neither panel moves. They run only when their radio button becomes checked.
    void rindClick();
    void rcolClick();

    // The save command: reads every entry control into a record and saves it, reporting in the
    // program's message box.
    void Button1Click();

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The client area without the later pages' guarantee: controls() is the way in.
    using shell::DesignedWindow::clientArea;

    void buildPages();
    void buildPagesOnceInUse();

    const std::unique_ptr<Ui::TForm1> ui_;
    std::unique_ptr<Ui::Page2> page2_;
    std::unique_ptr<Ui::Page3> page3_;
    std::unique_ptr<Ui::Page4> page4_;
    // Counts down to building the later pages once the window has settled.
    QTimer* pagesTimer_;
};

// The program's one form, through which its handlers reach the controls. It is set as soon as
// construction begins, before the controls are built, so that code running while they are built
// already reaches the form through it.
extern TForm1* Form1;

} // namespace form
