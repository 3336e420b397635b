#include "frontend/formdata.h"

#include "frontend/focus.h"
#include "passport/cp1251.h"

#include <set>

namespace frontend {

namespace {

// A radio button excludes the others with the same parent, so that parent stands for its group;
// a check box is a group of its own.
int GroupOf(const Control& choice)
{
    return choice.kind == Kind::Radio ? choice.parent : -1 - IndexOf(choice);
}

} // namespace

const Control& ControlOf(const passport::Entry& field)
{
    return Designed(field.name);
}

passport::TPassport ReadForm(const Controls& controls)
{
    passport::TPassport record;
    for (const passport::Entry& field : passport::kFields) {
        const Control& control = ControlOf(field);
        if (field.isText())
            record.*field.text = passport::Utf16ToCp1251(controls.text(control));
        else
            record.*field.flag = controls.checked(control);
    }
    return record;
}

std::vector<const passport::Entry*> ExtraChoices(const passport::TPassport& record)
{
    std::vector<const passport::Entry*> extra;
    std::set<int> chosen;
    for (const passport::Entry& field : passport::kFields) {
        if (field.isText() || !(record.*field.flag))
            continue;
        if (!chosen.insert(GroupOf(ControlOf(field))).second)
            extra.push_back(&field);
    }
    return extra;
}

void FillControls(Controls& controls, const passport::TPassport& record)
{
    // Set flags first: checking a radio button clears the others of its group, as a click does,
    // and runs the handlers that a click runs. What is still checked against the record after
    // that is cleared.
    for (const passport::Entry& field : passport::kFields) {
        const Control& control = ControlOf(field);
        if (field.isText())
            controls.setText(control, passport::Cp1251ToUtf16(record.*field.text));
        else if (record.*field.flag)
            controls.setChecked(control, true);
    }
    for (const passport::Entry& field : passport::kFields) {
        if (field.isText() || record.*field.flag)
            continue;
        const Control& control = ControlOf(field);
        if (controls.checked(control))
            controls.setChecked(control, false);
    }
}

void FillPassport(Controls& controls, const passport::TPassport& record)
{
    FillControls(controls, record);
    // Checking "Индивидуальная" or "Коллективная" ran the switch. With neither chosen the page is
    // in its start state, in which both panels are shown.
    if (!record.rind && !record.rcol) {
        controls.setHidden(Designed("Panel1"), false);
        controls.setHidden(Designed("Panel2"), false);
    }
    controls.setCurrentPage(0);
    if (const Control* first = NextFocusStop(controls, nullptr, true))
        controls.setFocus(*first, FocusReason::Other);
}

} // namespace frontend
