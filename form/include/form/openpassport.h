// Opening a saved passport into the form, so that it can be corrected and saved again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace form {

class TForm1;

// A message box still to be shown: text and caption in Windows-1251, and its flags.
struct Notice {
    std::string text;
    std::string caption;
    unsigned flags = 0;

    friend bool operator==(const Notice&, const Notice&) = default;
};

// The name of the file at `path` as boxes show it, in Windows-1251.
std::string BoxFileName(const std::filesystem::path& path);

// Reads the passport file at `path` into `form`.
// - A file that reads without problems fills the form as if it had just started with it.
// - So does a file whose only problems say that a memo may end elsewhere than its author meant,
//   or that it was saved again in UTF-8 or UTF-16 and every character of it exists in
//   Windows-1251; the notice then names those memos and says that the file was converted.
//   Without a conversion a save writes the file's own bytes again; after one, the bytes of the
//   same passport in Windows-1251.
// - A file with any other problem, or with more than one choice in a group of radio buttons,
//   leaves the form as it was; the notice lists the problems with their lines.
// - So does a file that cannot be read (missing, a folder, no access, too large); the notice
//   names the file and the cause.
std::optional<Notice> OpenPassport(TForm1& form, const std::filesystem::path& path);

// The same for the file that the program was started with, while its window is not shown yet:
// the form is filled at once, and the notice, or the report of an error opening the file, waits
// until the window stands on the screen.
void OpenOnStart(TForm1& form, const std::filesystem::path& path);

} // namespace form
