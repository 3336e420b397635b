// Names for screen readers where several fields share one caption.
#pragma once

class QWidget;

namespace form {

// A field whose caption ("Фамилия:", "E-mail:", "Почтовый адрес:") stands beside other fields as
// well is named after its block and its caption, "Участник 2: Фамилия", so that a listener knows
// which one has the focus. The visible labels stay as they are; every other field keeps the name
// of its label. Only the fields under `root` are named.
void NameFieldsBySharedCaptions(QWidget& root);

} // namespace form
