// Opening a saved passport into the form, so that it can be corrected and saved again.
#pragma once

#include "frontend/openpassport.h"

#include <filesystem>
#include <optional>
#include <string>

namespace form {

class TForm1;

// A message box still to be shown: text and caption in Windows-1251, and its flags.
using frontend::Notice;

// The name of the file at `path` as boxes show it, in Windows-1251.
std::string BoxFileName(const std::filesystem::path& path);

// Reads the passport file at `path` into `form`, as every front end does with its bytes
// (frontend::OpenPassportBytes). A file that cannot be read (missing, a folder, no access, too
// large) leaves the form as it was too; the notice names the file and the cause.
std::optional<Notice> OpenPassport(TForm1& form, const std::filesystem::path& path);

// The same for the file that the program was started with, while its window is not shown yet:
// the form is filled at once, and the notice, or the report of an error opening the file, waits
// until the window stands on the screen.
void OpenOnStart(TForm1& form, const std::filesystem::path& path);

} // namespace form
