// The entry control of a passport field, found under the form by the field's name, and the label
// that names a control.
#pragma once

#include <QHash>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <string_view>

namespace form {

namespace detail {
inline QString ObjectName(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// The control found, or the error of a form without it.
template <typename Control> Control& Found(Control* control, std::string_view name)
{
    if (!control)
        throw std::logic_error("The form has no control named " + std::string(name));
    return *control;
}

template <typename Control> Control* FindChild(const QWidget& form, std::string_view name)
{
    return &Found(form.findChild<Control*>(ObjectName(name)), name);
}
} // namespace detail

template <typename Control> const Control& FindControl(const QWidget& form, std::string_view name)
{
    return *detail::FindChild<const Control>(form, name);
}

template <typename Control> Control& FindControl(QWidget& form, std::string_view name)
{
    return *detail::FindChild<Control>(form, name);
}

// The controls under the form by name, gathered in one walk: for code that reaches every field.
class ControlIndex {
public:
    explicit ControlIndex(const QWidget& form)
    {
        for (QWidget* control : form.findChildren<QWidget*>()) {
            const QString& name = control->objectName();
            if (!name.isEmpty() && !controls_.contains(name))
                controls_.insert(name, control);
        }
    }

    template <typename Control> Control& find(std::string_view name) const
    {
        return detail::Found(qobject_cast<Control*>(widget(name)), name);
    }

    // The control of that name, or nullptr.
    QWidget* widget(std::string_view name) const
    {
        return controls_.value(detail::ObjectName(name));
    }

private:
    QHash<QString, QWidget*> controls_;
};

// The label that names `field` under the form, the one whose buddy it is; none if no label does.
inline const QLabel* LabelOf(const QWidget& form, const QWidget& field)
{
    for (const QLabel* label : form.findChildren<const QLabel*>()) {
        if (label->buddy() == &field)
            return label;
    }
    return nullptr;
}

} // namespace form
