// The names by which screen readers announce the fields.
#pragma once

class QWidget;

namespace form {

// One rule for every field under `root`: its name is its caption (the label that names it, or a
// radio button's or check box's own text) without a closing colon, and a field that stands in a
// block of several fields under one heading is named by the block first: "Руководитель:
// Отчество", "Участник 2: Фамилия", "Раздел фестиваля: 3. Техническое творчество". So a listener
// knows whose field has the focus, however many fields share a caption. The visible captions stay
// as they are.
void NameFields(QWidget& root);

} // namespace form
