#pragma once
// The window toolkit, Qt-free: building one top-level window of named
// controls, running it, and the application around it. Implemented over Qt
// Widgets on Linux and over Win32 on Windows; the main window is built only
// through this header, and tests build it on a recording implementation.
//
// Coordinates are pixels, column first. A control defined on the window is
// placed in the client area. A control defined while a tab page is open
// belongs to that page: it is placed relative to the tab control's top-left
// corner, and it is shown only while its page is in front (also when the
// program brings the page to the front). The order of definition is the
// order in which Tab moves the keyboard focus among the tab stops.
//
// Controls are found by name in any letter case (ControlKey); a name that no
// control has, or an operation that the control's kind does not offer,
// throws. Texts are UTF-8.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/display.h"

namespace window {

// What a button click or a bound key runs.
using Action = std::function<void()>;

// Horizontal alignment of a label's text within its size.
enum class Align { Left, Center, Right };

// Whether a control shows when its window (and its page) does.
enum class Visibility { Shown, Hidden };

// A control's place and size, in the coordinates it was defined in (client
// area, or relative to the tab control for a page's control).
struct Rect {
    int col = 0;
    int row = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// A cursor as the platform numbers it (on Win32, the HCURSOR handle).
using Cursor = std::intptr_t;

// One top-level window and its controls. Besides the run's operations
// (Display) it offers the operations that build it and run it.
//
// Display on this window: Text reads any control's text (a box's text
// exactly, a label's, button's or pane's caption); SetText replaces it (a
// text box given a text drops its trailing blanks); Show and Hide act on any
// control and then handle pending messages; Enable and Disable on any control.
class Window : public Display {
public:
    // A label with no border and no tab stop, sized to its caption in its
    // font, text left-aligned.
    virtual void DefineLabel(std::string_view name, int col, int row,
                             const std::string& caption) = 0;
    // A label of the given size, its text aligned as asked. It keeps that
    // size whatever text it takes.
    virtual void DefineLabel(std::string_view name, int col, int row, int width, int height,
                             const std::string& caption, Align align) = 0;
    // Single-line edit with a sunken border that scrolls horizontally, no
    // length limit, a tab stop; the start value drops its trailing blanks.
    virtual void DefineTextBox(std::string_view name, int col, int row, int width, int height,
                               const std::string& value) = 0;
    // A text box that takes digits only, right-aligned, at most maxDigits
    // characters (at most 18): a typed non-digit is refused, pasted text keeps
    // its digits in their order. Number() reads what its digits spell.
    virtual void DefineNumericBox(std::string_view name, int col, int row, int width, int height,
                                  std::int64_t value, int maxDigits) = 0;
    // Push button, a tab stop while shown. A click runs action; a click while
    // its own action still runs, or on a disabled button, does nothing.
    virtual void DefineButton(std::string_view name, int col, int row, int width, int height,
                              const std::string& caption, Action action,
                              Visibility visibility) = 0;
    // Multi-line text pane: read-only, word-wrapped (no horizontal
    // scrolling), vertical scroll bar, sunken border, no tab stop.
    virtual void DefinePane(std::string_view name, int col, int row, int width, int height,
                            const std::string& text) = 0;
    // A label with an underlined caption, sized to its caption, no tab stop;
    // a click has the desktop's shell open address (a web address, mailto:).
    virtual void DefineHyperlink(std::string_view name, int col, int row,
                                 const std::string& caption, const std::string& address) = 0;
    // Meter with value 0 and range 100, showing the whole percentage of its
    // value in its range (Display::SetValue) centred in the bar; sunken
    // edge, no tab stop.
    virtual void DefineProgressMeter(std::string_view name, int col, int row, int width,
                                     int height) = 0;
    // The tab control, a tab stop. Its pages follow, each opened with its
    // caption and closed before the next; controls defined while a page is
    // open belong to it. Page 1 is in front.
    virtual void DefineTab(std::string_view name, int col, int row, int width, int height) = 0;
    virtual void OpenPage(const std::string& caption) = 0;
    virtual void ClosePage() = 0;

    // Enter (either key) going down with no Alt, Ctrl or Shift held while
    // control has the keyboard focus: runs action, and the key goes no
    // further (no character, no beep, no default button). Taken before the
    // window's own dialog keys.
    virtual void BindEnter(std::string_view control, Action action) = 0;
    // The cursor shown while the mouse is over the control.
    virtual void SetCursor(std::string_view control, Cursor cursor) = 0;
    // Place and size of a control as it stands now.
    virtual Rect Place(std::string_view control) const = 0;
    // Moves a control to another column; its row and size stay.
    virtual void SetCol(std::string_view control, int col) = 0;

    // Runs a button's action as a click does.
    virtual void Click(std::string_view control) = 0;
    // Whether a control shows: not hidden on request, and its page in front.
    virtual bool Visible(std::string_view control) const = 0;
    // The value last given to a progress meter.
    virtual std::int64_t Value(std::string_view control) const = 0;
    // The number (from 1) of the tab control's page in front.
    virtual int Page(std::string_view control) const = 0;

    // Centres the window's outer rectangle on the whole screen (not the work
    // area), its size unchanged, without activating it.
    virtual void Center() = 0;
    // Closes and destroys the window, as the close box does.
    virtual void Release() = 0;

    // Runs an action that handles pending messages while it works (a run).
    // A close asked for meanwhile (Release, the close box, Alt+F4) is held
    // until the action returns and then carried out; the hook given to
    // OnHeldClose is told at once, once, and Closing() is true from then on.
    // With no action running, a close destroys the window at once.
    virtual void RunHoldingClose(const Action& action) = 0;
    virtual void OnHeldClose(Action hook) = 0;
};

// The toolkit of the process: its settings and its windows.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    // The default font of every window and control defined afterwards.
    virtual void SetDefaultFont(const std::string& family, int points) = 0;
    // A window of the given name whose client area is width x height, not
    // yet shown: fixed size (no sizing border, no maximize box), a caption
    // bar with the system menu, a minimize and a close box, the button-face
    // background. Closing it destroys it.
    virtual std::unique_ptr<Window> NewWindow(const std::string& name, const std::string& title,
                                              int width, int height) = 0;
    // Shows the window, gives the keyboard focus to its first tab stop and
    // handles messages until the window is destroyed (closed, or the
    // application told to quit); then returns. The window is the toolkit's
    // from the call on and is gone when it returns.
    virtual void ActivateAndWait(std::unique_ptr<Window> window) = 0;
    // The system's standard hand cursor.
    virtual Cursor HandCursor() const = 0;
};

// The process's toolkit. There is none until an Application (or a test)
// sets one; asking for it then throws std::logic_error.
Toolkit& toolkit();
// Replaces the process's toolkit; nullptr leaves none. The caller keeps
// ownership.
void setToolkit(Toolkit* replacement);

inline Cursor CURSORHAND() { return toolkit().HandCursor(); }

// The application of the platform's window system, for the life of the
// object: its toolkit, message boxes (display.h) and pickers (pickers.h) are
// the process's. An exception that leaves an action of a control, which the
// platform cannot carry through its message handling, is handed to the hook.
class Application {
public:
    using ErrorHook = std::function<void(const std::exception&)>;
    virtual ~Application() = default;
};

// The platform's application. Only the program's name (argv[0]) reaches the
// platform: no word of the command line changes what the program does.
// Defined once per platform.
std::unique_ptr<Application> NewApplication(int argc, char** argv, Application::ErrorHook hook);

}  // namespace window
