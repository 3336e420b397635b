// Opening a passport by dropping its file onto the window.
#pragma once

#include <filesystem>
#include <optional>

class QMimeData;

namespace form {

class TForm1;

// The file that a drag carries, when it carries exactly one file of this machine.
std::optional<std::filesystem::path> DroppedFile(const QMimeData& data);

// Lets one passport file be dropped anywhere on `form`, its fields included; other drags, such
// as text between fields, go on as before. The file is opened once the drop is over. Called again
// once more controls are built, it covers them too, before their other filters.
void InstallFileDrop(TForm1& form);

// What a dropped file does: when the form already holds values, asks first whether to replace
// them, and on No changes nothing; then opens the file (OpenPassport) and shows its notice.
void OpenDroppedFile(TForm1& form, const std::filesystem::path& path);

} // namespace form
