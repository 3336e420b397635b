// Opening a saved passport into the form, so that it can be corrected and saved again: what both
// front ends do with the file's bytes once they have read them, and what their boxes then say.
#pragma once

#include "frontend/controls.h"
#include "frontend/openfile.h"

#include <optional>
#include <string>
#include <string_view>

namespace frontend {

// A message box still to be shown: text and caption in Windows-1251, and its flags.
struct Notice {
    std::string text;
    std::string caption;
    unsigned flags = 0;

    friend bool operator==(const Notice&, const Notice&) = default;
};

// Reads a passport file's `bytes` into the form; `fileName` names it in the notice
// (Windows-1251).
// - A file that reads without problems fills the form as if it had just started with it.
// - So does a file whose only problems say that a memo may end elsewhere than its author meant,
//   or that it was saved again in UTF-8 or UTF-16 and every character of it exists in
//   Windows-1251; the notice then names those memos and says that the file was converted.
//   Without a conversion a save writes the file's own bytes again; after one, the bytes of the
//   same passport in Windows-1251.
// - A file with any other problem, or with more than one choice in a group of radio buttons,
//   leaves the form as it was; the notice lists the problems with their lines.
std::optional<Notice> OpenPassportBytes(Controls& controls, std::string_view bytes,
                                        const std::string& fileName);

// The notice of a file that could not be read (missing, a folder, no access, too large), naming
// the file and the cause.
Notice UnreadNotice(const OpenFileError& error, const std::string& fileName);

// Whether the form holds anything that opening a file would replace.
bool HoldsValues(const Controls& controls);

// The question asked before a dropped file replaces what the form holds, and its caption, in
// Windows-1251.
std::string ReplaceQuestion(const std::string& fileName);
std::string ReplaceCaption();

} // namespace frontend
