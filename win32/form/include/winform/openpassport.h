// Opening a saved passport into the Windows form, so that it can be corrected and saved again:
// from the command line or dropped onto the window.
#pragma once

#include "frontend/openpassport.h"

#include <optional>
#include <string>

namespace winform {

class TForm1;

// The name of the file at `path` as boxes show it, in Windows-1251.
std::string BoxFileName(const std::wstring& path);

// Reads the passport file at `path` into `form`, as every front end does with its bytes
// (frontend::OpenPassportBytes). A file that cannot be read (missing, a folder, no access, too
// large) leaves the form as it was too; the notice names the file and the cause.
std::optional<frontend::Notice> OpenPassport(TForm1& form, const std::wstring& path);

// The same for the file that the program was started with, while its window is not shown yet:
// the form is filled at once, and the notice, or the report of an error opening the file, waits
// until the window stands on the screen.
void OpenOnStart(TForm1& form, const std::wstring& path);

// What a dropped file does: when the form already holds values, asks first whether to replace
// them, and on No changes nothing; then opens the file and shows its notice.
void OpenDroppedFile(TForm1& form, const std::wstring& path);

} // namespace winform
