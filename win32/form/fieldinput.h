// What the form's edit boxes and memos take in: text as the rules of a passport's fields give it
// (passport/field_text.h), however it comes (typed, composed by an input method, pasted, set by
// code), with the notice beside the field that says what changed; and Tab, which leaves a memo
// as it leaves a multi-line edit in a dialog of Windows' own.
#pragma once

#include "passport/field_text.h"

namespace winform {

class TForm1;

// Windows' own knowledge of Unicode, as the field rules need it.
const passport::UnicodeFacts& WindowsUnicode();

// Subclasses every edit box and memo of the form.
void GuardFields(TForm1& form);

} // namespace winform
