// The save command and its required-field checks.
#pragma once

#include "passport/record.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace passport {

// Message box flags: the icon of the box (shell::ShowMessageBox also takes 32, a question, and 48,
// a warning). Every box has one OK button.
inline constexpr unsigned kIconError = 16;
inline constexpr unsigned kIconInformation = 64;

// Shows a modal message box. Text and caption are Windows-1251 bytes; each CR starts a new line.
using MessageBoxFn =
    std::function<void(const std::string& text, const std::string& caption, unsigned flags)>;

// Whether `text` is a valid work identifier: a signed 32-bit number, decimal or hexadecimal
// ("$", "x", "X", "0x", "0X"), after leading blanks, that lies in 550000..559999.
bool IsValidIdentifier(std::string_view text);

// The messages of the required-field rules that `passport` fails, in rule order, in
// Windows-1251; empty when the passport may be written.
std::vector<std::string_view> FailedRules(const TPassport& passport);

// The error text: a lone CR before each failed rule's message, in rule order; empty when the
// passport may be written.
std::string CheckPassport(const TPassport& passport);

// The save command over a given record: checks it, then shows the error box, or writes the file
// and shows the success box. An IOError from the writer passes out, and no box is shown for it.
void SavePassport(const TPassport& passport, const MessageBoxFn& showMessageBox);

} // namespace passport
