// The program's modal message box, MessageBoxW.
#pragma once

#include "frontend/boxsink.h"
#include "passport/check.h"

#include <functional>
#include <string>

namespace winshell {

// Flags of the program's boxes besides the save's two (passport/check.h), as MessageBoxW has them.
inline constexpr unsigned kIconQuestion = 32;
inline constexpr unsigned kIconWarning = 48;

// Shows a box with one OK button and returns when the user has closed it. Text and caption are
// Windows-1251; each CR (or CR LF) starts a new line. Flags 16 give the stop icon, 48 the warning
// icon, 32 the question icon and 64 the information icon. The box is owned by the application's
// hidden window, not by the form, and stands over the window that was active, on its monitor.
// While it stands, no window of the program takes input; when it closes, the window and the
// control that had the focus get it back. Fits passport::MessageBoxFn.
void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);

// A box that no window of the program owns, with one OK button: the report of a start that
// failed, before the program has a window. Through the same sink as ShowMessageBox.
void ShowOwnerlessBox(const std::string& text, const std::string& caption, unsigned flags);

// Asks a question with Yes and No buttons and the question icon, and gives whether the user
// answered Yes. No is the default button. Text, caption, modality, ownership and focus are as for
// ShowMessageBox.
bool AskYesNo(const std::string& text, const std::string& caption);

// The text as the box shows it: every CR that starts a new line followed by its LF, since the
// system's box breaks lines at LF.
std::wstring BoxText(const std::string& text);

// While one lives, the boxes hand their arguments to a test's sink instead of showing a box
// (frontend/boxsink.h).
using frontend::QuestionAnswer;
using frontend::ScopedMessageBoxSink;
using frontend::ScopedQuestionSink;

} // namespace winshell
