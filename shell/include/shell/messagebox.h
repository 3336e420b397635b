// The program's modal message box.
#pragma once

#include "frontend/boxsink.h"
#include "passport/check.h"

#include <QMessageBox>
#include <functional>
#include <memory>
#include <string>

namespace shell {

// Flags of the program's boxes besides the save's two (passport/check.h).
inline constexpr unsigned kIconQuestion = 32;
inline constexpr unsigned kIconWarning = 48;

// Shows a box with one OK button and returns when the user has closed it. Text and caption are
// Windows-1251; each CR (or CR LF) starts a new line. Flags 16 give the critical icon, 48 the
// warning icon, 32 the question icon and 64 the information icon. The box is modal to the whole
// program and belongs to no window, but stands over the window that was active (or, while none
// is active yet, the program's one visible window), and that window and its focused control get
// the focus back when it closes. Fits passport::MessageBoxFn.
void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);

// The box that ShowMessageBox shows, built but not yet shown.
std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& text, const std::string& caption,
                                              unsigned flags);

// Asks a question with Yes and No buttons and the question icon, and gives whether the user
// answered Yes. No is the default button, and closing the box answers No. Text, caption,
// modality, ownership and focus are as for ShowMessageBox.
bool AskYesNo(const std::string& text, const std::string& caption);

// The box that AskYesNo shows, built but not yet shown.
std::unique_ptr<QMessageBox> CreateQuestionBox(const std::string& text, const std::string& caption);

// While one lives, ShowMessageBox and AskYesNo hand their arguments to a test's sink instead of
// showing a box (frontend/boxsink.h).
using frontend::QuestionAnswer;
using frontend::ScopedMessageBoxSink;
using frontend::ScopedQuestionSink;

} // namespace shell
