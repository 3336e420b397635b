// The names by which screen readers call the form's controls.
#pragma once

#include "frontend/design.h"

#include <string>

namespace frontend {

// The name by which screen readers call a control, by one rule for every field: its caption (the
// label that names it, or a radio button's, check box's or push button's own text) without a
// closing colon, and for a field that stands in a block of several fields under one heading, the
// block first: "Руководитель: Отчество", "Участник 2: Фамилия", "Раздел фестиваля: 3. Техническое
// творчество". So a listener knows whose field has the focus, however many fields share a
// caption. Empty for a control that no caption names.
std::u16string AccessibleName(const Control& control);

} // namespace frontend
