// The switch between an individual author and a collective of authors on page 2.
#pragma once

#include "frontend/controls.h"

namespace frontend {

// What choosing "Индивидуальная" does: show the individual author's panel, then hide the
// collective's. Nothing is cleared, disabled or moved, and the focus stays where it is.
void ShowIndividualAuthor(Controls& controls);

// What choosing "Коллективная" does: hide the individual author's panel, then show the
// collective's.
void ShowCollectiveOfAuthors(Controls& controls);

} // namespace frontend
