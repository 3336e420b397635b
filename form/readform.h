// Reading the passport form into a record.
#pragma once

#include "passport/record.h"

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace form {

// Fills a record from the entry controls under `form`, each found by its field's name: an edit
// box's or memo's whole text in Windows-1251, a radio button's or check box's checked state.
// Reading changes nothing; hidden controls are read like all others.
passport::TPassport ReadForm(const QWidget& form);

// A memo's whole text with every line the user ended (Enter, Shift+Enter) ending in CR LF. Lines
// that are only wrapped on screen stay whole, and nothing else is changed.
QString MemoText(const QPlainTextEdit& memo);

} // namespace form
