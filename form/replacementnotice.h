// The notice beside a field that tells what the field changed in the text that came in.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

class QWidget;

namespace form {

// The notice's text (passport::FieldNoticeText): which characters became "?", and how many line
// breaks became blanks.
QString FieldNoticeText(const QStringList& replaced, std::size_t joinedBreaks);

// Shows the notice just below `field` (above it where the window ends), and gives the field the
// same text as its accessible description, which a screen reader reads out for the focused field.
// Both stay until the focus leaves the field; until then the notice tells everything that the
// field changed. Nothing is shown when nothing was changed.
void ShowFieldNotice(QWidget& field, const QStringList& replaced, std::size_t joinedBreaks);

} // namespace form
