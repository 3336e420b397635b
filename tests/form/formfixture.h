// A passport form shown and active for one test, in a scratch working directory of its own. Its
// message boxes are recorded instead of shown.
#pragma once

#include "passport/record.h"
#include "ui/form1.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;

namespace formtest {

// A message box that the save command asked for, in Windows-1251 as it was given.
struct ShownBox {
    std::string text;
    std::string caption;
    unsigned flags = 0;
};

class FormFixture {
public:
    FormFixture();
    ~FormFixture();

    TForm1& form() { return *form_; }
    const std::vector<ShownBox>& boxes() const { return boxes_; }
    QString directory() const { return directory_.path(); }

    // The name of the control that has the focus; the tab strip is "PageControl1".
    QString focusName() const;
    // Puts the focus on the tab strip, the window's first stop.
    void focusTabStrip();
    // Chooses a radio button or toggles the check box with a mouse click on its mark.
    void click(QAbstractButton& button);
    // Presses a key, with modifiers, on the control that has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types text on the control that has the focus, any script; "\n" is pressed as Enter and
    // "\v" as Shift+Enter.
    void type(const QString& text);

private:
    QTemporaryDir directory_;
    QString previousDirectory_;
    std::unique_ptr<TForm1> form_;
    std::vector<ShownBox> boxes_;
};

// What the user sees of the form: the values, the page, the panels and the focus.
struct FormState {
    passport::TPassport values;
    int page = 0;
    bool panel1 = false;
    bool panel2 = false;
    QString focus;

    friend bool operator==(const FormState&, const FormState&) = default;
};

FormState State(FormFixture& fixture);

} // namespace formtest
