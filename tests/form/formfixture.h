// A passport form shown and active for one test, in a scratch working directory of its own.
#pragma once

#include "ui/form1.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QAbstractButton;

namespace formtest {

class FormFixture {
public:
    FormFixture();
    ~FormFixture();

    TForm1& form() { return *form_; }
    QString directory() const { return directory_.path(); }

    // The name of the control that has the focus; the tab strip is "PageControl1".
    QString focusName() const;
    // Puts the focus on the tab strip, the window's first stop.
    void focusTabStrip();
    // Chooses a radio button or toggles the check box with a mouse click on its mark.
    void click(QAbstractButton& button);
    // Presses a key, with modifiers, on the control that has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

private:
    QTemporaryDir directory_;
    QString previousDirectory_;
    std::unique_ptr<TForm1> form_;
};

} // namespace formtest
