#include "fieldinput.h"

#include "frontend/design.h"
#include "winform/form1.h"
#include "winshell/application.h"

#include <commctrl.h>

namespace winform {

namespace {

constexpr UINT_PTR kSubclassId = 1;

// A multi-line edit tells a dialog that it wants every key, Tab too, and then, in a dialog, moves
// the focus on by itself. The form is no dialog: so that Tab moves on here as well, the memo says
// that it does not want Tab, and the form's own Tab handling moves the focus.
LRESULT CALLBACK MemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR)
{
    return winshell::Guarded([&]() -> LRESULT {
        if (message == WM_GETDLGCODE) {
            LRESULT code = DefSubclassProc(window, message, wParam, lParam);
            const auto* key = reinterpret_cast<const MSG*>(lParam);
            if (key && key->message == WM_KEYDOWN && key->wParam == VK_TAB)
                code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
            return code;
        }
        if (message == WM_NCDESTROY)
            RemoveWindowSubclass(window, MemoProcedure, kSubclassId);
        return DefSubclassProc(window, message, wParam, lParam);
    });
}

} // namespace

void GuardFields(TForm1& form)
{
    for (const frontend::Control& control : frontend::DesignedControls()) {
        if (control.kind == frontend::Kind::Memo)
            SetWindowSubclass(form.handleOf(control), MemoProcedure, kSubclassId, 0);
    }
}

} // namespace winform
