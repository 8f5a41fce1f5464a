#pragma once
// A window's named controls as a caller reads and sets them (names match in
// any case, see ControlKey), modal message boxes, and the handling of pending
// window messages. Qt-free, so that the core builds and tests without a
// window; toolkit.h builds and runs the window itself.
// Texts here are UTF-8; table text (Windows-1252) is decoded before it is shown.

#include <cstdint>
#include <string>
#include <string_view>

namespace window {

class Display {
public:
    virtual ~Display() = default;

    // Text of a text box exactly, blanks included.
    virtual std::string Text(std::string_view control) const = 0;
    // Number of a numeric box: the number its digits spell, 0 when empty.
    virtual std::int64_t Number(std::string_view control) const = 0;
    // Replaces a label's text at once.
    virtual void SetText(std::string_view control, const std::string& text) = 0;
    // Progress meter: 100 x value / range as a whole percentage within 0..100;
    // a range of 0 shows 0 percent.
    virtual void SetValue(std::string_view control, std::int64_t value) = 0;
    virtual void SetRange(std::string_view control, std::int64_t range) = 0;
    virtual std::int64_t Range(std::string_view control) const = 0;
    // Tab control: brings page (from 1) to the front; a page number it does
    // not have changes nothing.
    virtual void SetPage(std::string_view control, int page) = 0;
    // Show or hide a control, then handle pending messages.
    virtual void Show(std::string_view control) = 0;
    virtual void Hide(std::string_view control) = 0;
    virtual void Enable(std::string_view control) = 0;
    virtual void Disable(std::string_view control) = 0;
    virtual bool Enabled(std::string_view control) const = 0;
    // PROCESSMESSAGES: handles every pending window message and returns.
    virtual void PROCESSMESSAGES() = 0;
    // True once a close of the window has been asked for while a long action
    // runs and is being held until the action returns (Window::RunHoldingClose).
    virtual bool Closing() const { return false; }
};

// The key a control is found by: its name with ASCII letters in lower case.
std::string ControlKey(std::string_view name);

// Message boxes and pickers. The process has one; tests replace it with a
// scripted one that answers and records what was shown.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Information box: OK only, information icon, system-modal.
    virtual void Info(const std::string& text, const std::string& title) = 0;
    // Yes/no box with No as the default button; true only for Yes.
    virtual bool YesNo(const std::string& text, const std::string& title) = 0;
    // Error box: OK only, stop icon, system-modal (the run-time error report).
    virtual void Stop(const std::string& text, const std::string& title) { Info(text, title); }
};

MessageBoxes& messageBoxes();
// Replaces the process's message boxes; nullptr restores the default, which
// prints nothing and answers No. The caller keeps ownership.
void setMessageBoxes(MessageBoxes* boxes);

inline void MSGINFO(const std::string& text, const std::string& title = "") {
    messageBoxes().Info(text, title);
}
inline bool MSGYESNO(const std::string& text, const std::string& title = "") {
    return messageBoxes().YesNo(text, title);
}

}  // namespace window
