// Entering a record into the passport form, as a user would leave the controls.
#pragma once

#include "passport/record.h"

namespace form {
class TForm1;
}

namespace passport::testing {

// Gives every entry control the value of its field: an edit box's or memo's text (a memo's CR LF
// as its line break), a radio button's or check box's checked state. A radio group takes the
// record's choice, so the record holds at most one per group; the authorship switch follows it.
void EnterPassport(form::TForm1& form, const TPassport& passport);

} // namespace passport::testing
