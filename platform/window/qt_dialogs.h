#pragma once
// The message boxes and pickers of the window toolkit, over Qt's dialogs.
// Each opens owned by the active window, which takes no input meanwhile.

#include "platform/window/display.h"
#include "platform/window/pickers.h"

namespace window {

class QtMessageBoxes : public MessageBoxes {
public:
    // OK only, information icon; an empty title leaves the title bar empty.
    void Info(const std::string& text, const std::string& title) override;
    // Yes and No, No the default button, question icon; true only for Yes.
    bool YesNo(const std::string& text, const std::string& title) override;
    // OK only, stop icon.
    void Stop(const std::string& text, const std::string& title) override;
};

class QtPickers : public Pickers {
public:
    std::string Folder(const std::string& title, const std::string& initialFolder) override;
    std::string SaveFile(const std::vector<FileFilter>& filters, const std::string& title,
                         const std::string& initialFolder, bool keepCurrentFolder) override;
};

// Makes the toolkit's boxes and pickers the process's for the life of the
// object; the defaults come back when it ends.
class QtDialogs {
public:
    QtDialogs();
    ~QtDialogs();
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

private:
    QtMessageBoxes boxes_;
    QtPickers pickers_;
};

}  // namespace window
