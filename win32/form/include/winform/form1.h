// TForm1: the main window with the passport form, built from the form's design
// (frontend/design.h) with the system's own controls.
#pragma once

#include "frontend/controls.h"
#include "frontend/design.h"
#include "winshell/designedwindow.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace winform {

class FieldNotice;
class WindowFonts;

// Each control's window carries an id of its place in the design, from this number on, by which
// tools outside the program (screen readers, the tests' keyboard) find it too.
inline constexpr int kFirstControlId = 100;

inline int ControlId(const frontend::Control& control)
{
    return kFirstControlId + frontend::IndexOf(control);
}

class TForm1 : public winshell::DesignedWindow {
public:
    TForm1();
    ~TForm1() override;

    // Every control of the form, as the rules that both front ends share reach them: the way in
    // for whatever reads or fills the fields (the save, opening a passport).
    frontend::Controls& controls();

    // The window of a designed control.
    HWND handleOf(const frontend::Control& control) const;
    HWND handleOf(std::string_view name) const;
    // The designed control that `window` is, or lies inside; nullptr for none.
    const frontend::Control* controlOf(HWND window) const;

    // The authorship switch: show the chosen kind's panel and hide the other. Nothing is cleared,
    // and neither panel moves. They run only when their radio button becomes checked.
    void rindClick();
    void rcolClick();

    // The save command: reads every entry control into a record and saves it, reporting in the
    // program's message box.
    void Button1Click();

    // The form's keyboard handling, before a message is dispatched, as a dialog's comes: Tab and
    // Shift+Tab walk the window's sequence, Ctrl+Tab switches pages, the arrows move through a
    // group of radio buttons, Enter presses the save button only while it has the focus. Gives
    // whether it took the message.
    bool preTranslate(const MSG& message) override;

    // Chooses a radio button, as a click does: the others of its group become unchecked, and the
    // handler runs when it was not checked before.
    void choose(const frontend::Control& radio);

    // Shows the page of that index and hides the others.
    void showPage(int page);

    // The name the form gives a control for screen readers, as it annotates the control's window.
    std::wstring accessibleName(const frontend::Control& control) const;

    // The form's fonts, as its controls are drawn in at the window's density.
    const WindowFonts& fonts() const { return *fonts_; }

    // The notice beside a field that tells what the field changed in the text that came in.
    FieldNotice& fieldNotice() { return *notice_; }

    // Runs `action` once, from the message loop, after the window has been shown and painted: a
    // message box asked for as the program starts then stands over the window instead of before
    // it.
    void whenShown(std::function<void()> action);

protected:
    bool filterMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT& result) override;
    void densityChanged(int dpi) override;

private:
    class Parts;
    class Win32Controls;

    void createControls();
    void createControl(const frontend::Control& control);
    void layOut();
    void placeLabel(const frontend::Control& label);
    bool command(HWND control, int code);
    void drop(HDROP drop);
    bool notify(const NMHDR& header);
    LRESULT drawSaveButton(const DRAWITEMSTRUCT& item);
    void focusControl(const frontend::Control& control, frontend::FocusReason reason);

    std::unique_ptr<WindowFonts> fonts_;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Win32Controls> controls_;
    std::vector<HWND> handles_;
    std::unique_ptr<FieldNotice> notice_;
    std::vector<std::function<void()>> whenShown_;
};

// The program's one form, through which its handlers reach the controls. It is set as soon as
// construction begins, before the controls are built.
extern TForm1* Form1;

} // namespace winform
