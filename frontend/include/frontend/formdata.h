// Reading the form into a passport record, and filling it from one: the 55 entry controls, each
// the source of the record's field of the same name (passport/entries.h).
#pragma once

#include "frontend/controls.h"
#include "passport/entries.h"
#include "passport/record.h"

#include <vector>

namespace frontend {

// The entry control of a field.
const Control& ControlOf(const passport::Entry& field);

// Fills a record from the entry controls: an edit box's or memo's whole text in Windows-1251, a
// radio button's or check box's checked state. Reading changes nothing; hidden controls are read
// like all others.
passport::TPassport ReadForm(const Controls& controls);

// The set flags of `record` that the form cannot show: in each group of radio buttons only one
// can be checked, so every set flag of a group after its first one. Empty for every record that
// the form itself gives.
std::vector<const passport::Entry*> ExtraChoices(const passport::TPassport& record);

// Puts every field of `record` into its entry control: an edit box's or memo's text from
// Windows-1251, a radio button's or check box's checked state. A group of radio buttons with no
// flag set is left with nothing chosen, as the form starts. So that ReadForm gives the record
// back, it must have no ExtraChoices.
void FillControls(Controls& controls, const passport::TPassport& record);

// Fills the whole form as if it had just started with `record`: the values, the authorship panel
// that the switch shows for the kind chosen (both while none is), page 1 and the focus on the
// first stop, the tab strip.
void FillPassport(Controls& controls, const passport::TPassport& record);

} // namespace frontend
