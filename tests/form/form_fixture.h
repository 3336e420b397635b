// A passport form shown and active for one test, in a scratch working directory of its own. Its
// message boxes are recorded instead of shown.
#pragma once

#include "form/form1.h"
#include "form_controls.h"
#include "passport/record.h"
#include "scratch_directory.h"
#include "shown_boxes.h"

#include <QString>
#include <memory>
#include <vector>

class QAbstractButton;

// The tests name the form and its controls as its own code does.
using form::TForm1;
using passport::testing::Named;

namespace formtest {

class FormFixture {
public:
    enum class Start {
        // Shown, active and with every page built, as a user finds it a moment after the start.
        Settled,
        // Shown, with no event handled yet: the later pages are not built.
        AtOnce,
    };

    explicit FormFixture(Start start = Start::Settled);
    ~FormFixture();

    TForm1& form() { return *form_; }
    // The message boxes asked for, in Windows-1251 as they were given.
    const std::vector<passport::testing::RecordedBox>& boxes() const { return boxes_.boxes; }
    QString directory() const { return QString::fromStdString(directory_.path().string()); }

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
    passport::testing::ScratchDirectory directory_;
    passport::testing::ShownBoxes boxes_;
    std::unique_ptr<TForm1> form_;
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
