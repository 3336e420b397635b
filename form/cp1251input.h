// Typing and pasting only what a passport can hold: the fields take Windows-1251 text alone.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace form {

// `text` with every character that Windows-1251 cannot hold replaced by "?", and those characters,
// each once, in the order they first occur. Where some character must go, the text is composed
// first, so that "е" with a combining diaeresis becomes "ё", not "е?"; text that Windows-1251
// holds comes back unchanged.
struct Replacement {
    QString text;
    QStringList replaced;
};
Replacement ReplaceUnrepresentable(const QString& text);

// Makes every edit box and memo under `root` replace such characters with "?" as they come in,
// whether typed, composed by an input method, pasted (keys, context menu, middle button) or
// dropped, and say next to the field what it replaced (ShowReplacementNotice). What the field
// holds is then what the passport file will hold. Everything else about editing stays Qt's.
void GuardCp1251Input(QWidget& root);

} // namespace form
