// The passport form's controls by their designed names. The form keeps its designed classes to
// itself, so the tests find the controls as the field table does, by object name.
#pragma once

#include <QLatin1StringView>
#include <QWidget>

namespace passport::testing {

// The control of `form` that the designer named `name`, or nullptr while it is not built.
template <typename Control> Control* Named(const QWidget& form, const char* name)
{
    return form.findChild<Control*>(QLatin1StringView(name));
}

} // namespace passport::testing
