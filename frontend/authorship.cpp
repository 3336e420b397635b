/*
 * Each function writes both panels' hidden flags, so the result does not depend on which was shown
 * before.
 */
#include "frontend/authorship.h"

namespace frontend {

void ShowIndividualAuthor(Controls& controls)
{
    controls.setHidden(Designed("Panel1"), false);
    controls.setHidden(Designed("Panel2"), true);
}

void ShowCollectiveOfAuthors(Controls& controls)
{
    controls.setHidden(Designed("Panel1"), true);
    controls.setHidden(Designed("Panel2"), false);
}

} // namespace frontend
