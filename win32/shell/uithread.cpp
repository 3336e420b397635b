/*
 * Ties a thread's COM apartment to an object's lifetime, after registering the common controls.
 */
#include "winshell/uithread.h"

#include <commctrl.h>
#include <objbase.h>

namespace winshell {

UiThread::UiThread()
{
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                       ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    apartment_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

UiThread::~UiThread()
{
    // S_FALSE, from an already initialised thread, also needs balancing; a failure must not be.
    if (SUCCEEDED(apartment_))
        CoUninitialize();
}

} // namespace winshell
