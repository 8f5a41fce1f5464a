/*
 * Sets up the Win32 application: the constructor stores the error hook in a file-level variable,
 * makes its own toolkit member the process's toolkit, and initialises the common control classes
 * and COM; the destructor undoes these in reverse order. ReportToHook hands exceptions to that
 * stored hook.
 */
#include "platform/window/win_application.h"

#include "platform/window/win_guard.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>

namespace window {
namespace {

Application::ErrorHook hook;

}  // namespace

Win32Application::Win32Application(ErrorHook errorHook) {
    hook = std::move(errorHook);
    setToolkit(&toolkit_);
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                       ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    // The folder browser is a shell object: COM in a single-threaded apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

Win32Application::~Win32Application() {
    CoUninitialize();
    setToolkit(nullptr);
    hook = nullptr;
}

std::unique_ptr<Application> NewApplication(int, char**, Application::ErrorHook hook) {
    return std::make_unique<Win32Application>(std::move(hook));
}

void ReportToHook(const std::exception& e) {
    // With no hook set, before an application exists or after it is destroyed, the process aborts.
    if (!hook) std::abort();
    hook(e);
}

}  // namespace window
