#include "form_input.h"

#include "fillform.h"
#include "form/form1.h"

namespace passport::testing {

void EnterPassport(form::TForm1& form, const TPassport& passport)
{
    form.buildPages();
    form::FillControls(*form.clientArea(), passport);
}

} // namespace passport::testing
