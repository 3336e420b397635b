// What the form's edit boxes and memos take from the keyboard: Tab leaves a memo, as it leaves a
// multi-line edit in a dialog of Windows' own.
#pragma once

namespace winform {

class TForm1;

// Subclasses every edit box and memo of the form.
void GuardFields(TForm1& form);

} // namespace winform
