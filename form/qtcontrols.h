// The Qt form's controls as the shared rules of the front ends reach them (frontend/controls.h):
// each designed control is the widget of the same object name under the form.
#pragma once

#include "findcontrol.h"
#include "frontend/controls.h"

class QTabWidget;
class QWidget;

namespace form {

class QtControls : public frontend::Controls {
public:
    // The controls under `form` as they are built now: a later page built afterwards needs
    // another instance. Reading the controls through a const instance changes nothing.
    explicit QtControls(const QWidget& form);

    std::u16string text(const frontend::Control& field) const override;
    void setText(const frontend::Control& field, std::u16string_view text) override;
    bool checked(const frontend::Control& choice) const override;
    void setChecked(const frontend::Control& choice, bool checked) override;
    bool hidden(const frontend::Control& control) const override;
    void setHidden(const frontend::Control& control, bool hidden) override;
    int currentPage() const override;
    void setCurrentPage(int page) override;
    const frontend::Control* focus() const override;
    void setFocus(const frontend::Control& control, frontend::FocusReason reason) override;

    // The widget of a designed control; nullptr while it is not built.
    QWidget* widget(const frontend::Control& control) const;
    // The designed control that `widget` is, or belongs to (the page control for its tab bar);
    // nullptr for none.
    const frontend::Control* controlOf(const QWidget* widget) const;

private:
    template <typename Kind> Kind& get(const frontend::Control& control) const
    {
        return index_.find<Kind>(control.name);
    }
    QTabWidget& pages() const;

    const QWidget& form_;
    ControlIndex index_;
};

} // namespace form
