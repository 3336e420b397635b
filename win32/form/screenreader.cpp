/*
 * Attaches names and descriptions to control windows through the system's accessibility annotation
 * service. Setting and clearing a single property both pass through Annotate, while the final
 * clean-up removes both properties of each window in one call. Where the service could not be
 * created, these functions do nothing.
 */
#include "screenreader.h"

#include "frontend/design.h"
#include "winform/form1.h"

#include <initguid.h>
#include <oleacc.h>

namespace winform {

namespace {

// The system's annotation service, created once on the program's one thread; nullptr where the
// system has none.
IAccPropServices* Service()
{
    // Created on the first call, so COM must already be initialised on this thread by then. A
    // failure is remembered as nullptr and not tried again.
    static IAccPropServices* const service = [] {
        IAccPropServices* created = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&created))))
            return static_cast<IAccPropServices*>(nullptr);
        return created;
    }();
    return service;
}

void Annotate(HWND window, const MSAAPROPID& property, const std::wstring& value)
{
    IAccPropServices* service = Service();
    if (!service)
        return;
    // An empty value removes the annotation instead of storing an empty string, so a reader falls
    // back to what the control itself reports.
    if (value.empty())
        service->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                const_cast<MSAAPROPID*>(&property), 1);
    else
        service->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property,
                                value.c_str());
}

} // namespace

void AnnotateForScreenReaders(const TForm1& form, const std::vector<HWND>& handles)
{
    const auto controls = frontend::DesignedControls();
    // One index serves both lists, so handles must follow the design order and be no longer than
    // the designed controls.
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const frontend::Control& control = controls[i];
        switch (control.kind) {
        case frontend::Kind::Edit:
        case frontend::Kind::Memo:
        case frontend::Kind::Radio:
        case frontend::Kind::Check:
            Annotate(handles[i], PROPID_ACC_NAME, form.accessibleName(control));
            break;
        default:
            break;
        }
    }
}

void DescribeForScreenReaders(HWND window, const std::wstring& description)
{
    Annotate(window, PROPID_ACC_DESCRIPTION, description);
}

void ForgetScreenReaderNames(const std::vector<HWND>& handles)
{
    IAccPropServices* service = Service();
    if (!service)
        return;
    MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
    for (HWND window : handles) {
        // Empty places in the list are skipped. The annotations are keyed by window handle, so
        // this has to run while the windows still exist.
        if (window)
            service->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                    properties, 2);
    }
}

} // namespace winform
