// The notice beside a field that tells which characters it replaced by "?".
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace form {

// "Символ «ө» нельзя сохранить в паспорте и заменён на «?»", or for several characters
// "Символы «ө», «ә» нельзя сохранить ... и заменены на «?»". A character that shows nothing by
// itself (a combining mark, a special space, a control character) is named by its code, U+0301.
QString ReplacementNoticeText(const QStringList& replaced);

// Shows the notice just below `field` (above it where the window ends), and gives the field the
// same text as its accessible description, which a screen reader reads out for the focused field.
// Both stay until the focus leaves the field; until then the notice names every character that
// the field replaced.
void ShowReplacementNotice(QWidget& field, const QStringList& replaced);

} // namespace form
