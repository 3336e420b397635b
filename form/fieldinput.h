// Typing and pasting only what a passport can hold: the rules of passport/field_text.h, on Qt's
// edit boxes and memos.
#pragma once

#include "passport/entries.h"
#include "passport/field_text.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace form {

// Qt's Unicode database, as the field rules need it.
const passport::UnicodeFacts& QtUnicode();

// `text` as a field of `kind` holds it (passport::ForField): in an edit box every line break as a
// blank, in a memo as CR LF, every character that Windows-1251 cannot hold as "?".
struct FieldText {
    QString text;
    QStringList replaced;
    std::size_t joinedBreaks = 0;
};
FieldText ForField(const QString& text, passport::FieldKind kind);

// Makes every edit box and memo under `root` hold text as ForField gives it, however it comes in:
// typed, composed by an input method, pasted (keys, context menu, middle button), dropped, or, in
// an edit box, set by code. The field says beside itself what it changed (ShowFieldNotice). What
// the field holds is then what the passport file will hold. Everything else about editing stays
// Qt's.
void GuardFieldInput(QWidget& root);

} // namespace form
