#pragma once
// The application of the Win32 window toolkit: the common controls, COM for
// the pickers, and the run-time error hook (win_guard.h).

#include "platform/window/toolkit.h"
#include "platform/window/win_dialogs.h"
#include "platform/window/win_window.h"

namespace window {

// For its life, the process's toolkit, message boxes and pickers are the
// Win32 ones, and the hook gets what leaves a window procedure.
class Win32Application : public Application {
public:
    explicit Win32Application(ErrorHook hook);
    ~Win32Application() override;
    Win32Application(const Win32Application&) = delete;
    Win32Application& operator=(const Win32Application&) = delete;

private:
    Win32Toolkit toolkit_;
    Win32Dialogs dialogs_;
};

}  // namespace window
