#pragma once
// The message boxes and pickers of the window toolkit over Win32. Each opens
// owned by the active window, which takes no input meanwhile.

#include "platform/window/display.h"
#include "platform/window/pickers.h"

namespace window {

// System-modal boxes: information icon and OK; question icon, Yes and No
// with No the default; stop icon and OK for the run-time error report.
class Win32MessageBoxes : public MessageBoxes {
public:
    void Info(const std::string& text, const std::string& title) override;
    bool YesNo(const std::string& text, const std::string& title) override;
    void Stop(const std::string& text, const std::string& title) override;
};

// The system's folder browser, rooted at the computer (the list of drives)
// and opening on the given folder; the explorer-style save dialog.
class Win32Pickers : public Pickers {
public:
    std::string Folder(const std::string& title, const std::string& initialFolder) override;
    std::string SaveFile(const std::vector<FileFilter>& filters, const std::string& title,
                         const std::string& initialFolder, bool keepCurrentFolder) override;
};

// Makes the toolkit's boxes and pickers the process's for the life of the
// object; the defaults come back when it ends.
class Win32Dialogs {
public:
    Win32Dialogs();
    ~Win32Dialogs();
    Win32Dialogs(const Win32Dialogs&) = delete;
    Win32Dialogs& operator=(const Win32Dialogs&) = delete;

private:
    Win32MessageBoxes boxes_;
    Win32Pickers pickers_;
};

}  // namespace window
