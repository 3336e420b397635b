/*
 * Fills a form's controls from a record through form::FillControls.
 */
#include "form_input.h"

#include "fillform.h"
#include "form/form1.h"

namespace passport::testing {

void EnterPassport(form::TForm1& form, const TPassport& passport)
{
    form::FillControls(form.controls(), passport);
}

} // namespace passport::testing
