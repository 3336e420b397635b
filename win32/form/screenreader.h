// The names by which screen readers call the form's fields (frontend/accessiblenames.h), given to
// their windows as Windows' accessibility annotations, which UI Automation and Microsoft Active
// Accessibility read in place of the names they would find themselves.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace winform {

class TForm1;

// Annotates every entry control among `handles` (the form's windows by design index) with its
// name. Where the system offers no annotations, an edit box or memo keeps the name that the label
// created just before it gives it, and a button its caption.
void AnnotateForScreenReaders(const TForm1& form, const std::vector<HWND>& handles);

// Gives `window` a description that a screen reader reads out after its name (a notice beside
// the field); an empty one takes it away.
void DescribeForScreenReaders(HWND window, const std::wstring& description);

// Takes the annotations away again, before the windows are destroyed.
void ForgetScreenReaderNames(const std::vector<HWND>& handles);

} // namespace winform
