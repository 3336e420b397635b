// Filling the passport form from a record: the inverse of reading it (readform.h).
#pragma once

#include "passport/entries.h"
#include "passport/record.h"

#include <QString>
#include <vector>

class QPlainTextEdit;
class QWidget;

namespace form {

class TForm1;

// Puts every field of `record` into the entry control of the same name under `form`: an edit
// box's or memo's text from Windows-1251, a radio button's or check box's checked state. A group
// of radio buttons with no flag set is left with nothing chosen, as the form starts. So that
// ReadForm gives the record back, it must have no frontend::ExtraChoices.
void FillControls(QWidget& form, const passport::TPassport& record);

// Sets a memo's text from lines joined by CR LF; MemoText gives the same text back.
void SetMemoText(QPlainTextEdit& memo, const QString& text);

// Fills the whole form as if it had just started with `record`: the values, the authorship panel
// that the switch shows for the kind chosen (both while none is), page 1 and the focus on the
// first stop, the tab strip.
void FillPassport(TForm1& form, const passport::TPassport& record);

} // namespace form
