// The names by which screen readers call the form's controls.
#pragma once

#include "frontend/design.h"

#include <string>

namespace frontend {

// The accessible name of `control`: a radio button's, check box's or push button's is its
// caption; a field's is the caption of the label that names it. A field whose caption
// ("Фамилия:", "E-mail:", "Почтовый адрес:") stands beside other fields as well is named after
// its block and its caption, "Участник 2: Фамилия", so that a listener knows which one has the
// focus. Empty for a control that no text names.
std::u16string AccessibleName(const Control& control);

} // namespace frontend
