// The program's modal message box.
#pragma once

#include <string>

namespace shell {

// Text and caption are Windows-1251; each CR starts a new line. Flags 16: critical icon,
// 64: information icon; always one OK button. Matches passport::ShowMessageBox.
void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);

} // namespace shell
