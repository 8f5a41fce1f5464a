#pragma once
// The window toolkit over Qt Widgets: one top-level window whose controls are
// defined one after the other and reached later by name, in any letter case.
//
// Coordinates are pixels, column first. A control on the window is placed in
// the client area; a control defined while a tab page is open is placed
// relative to the tab control's top-left corner, belongs to the window (not
// to the page), and is shown only while its page is in front. The order of
// definition is the order in which Tab moves the focus among the tab stops.
//
// What a control holds (a text, the meter's value) changes at once; the
// window paints the changes at most every kRepaintInterval (RepaintPacer).

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/window/display.h"

class QTabWidget;

namespace window {

// The process-wide default font of every window and control defined
// afterwards. Where the host lacks the face asked for, a host sans face is
// used at the pixel size the points give on a 96-dpi screen, narrow enough
// that captions keep to the room they were laid out for.
void SetDefaultFont(const std::string& family, int points);

// The system's standard hand cursor, as a cursor number for SetCursor.
int CURSORHAND();

enum class Align { Left, Center, Right };

class QtWindow : public QWidget, public Display {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // A fixed-size window with a client area of width x height, a caption bar
    // with the system menu, a minimize and a close box and no maximize box, in
    // the button-face colour. Closing it destroys it.
    QtWindow(const std::string& name, const std::string& title, int width, int height);

    // A label sized to its caption in its font.
    void DefineLabel(std::string_view name, int col, int row, const std::string& caption);
    void DefineLabel(std::string_view name, int col, int row, int width, int height,
                     const std::string& caption, Align align);
    // Single-line edit; the start value drops its trailing blanks.
    void DefineTextBox(std::string_view name, int col, int row, int width, int height,
                       const std::string& value);
    // Digits only, right-aligned, at most maxDigits characters.
    void DefineNumericBox(std::string_view name, int col, int row, int width, int height,
                          std::int64_t value, int maxDigits);
    // A click on the button while its own action still runs is ignored.
    void DefineButton(std::string_view name, int col, int row, int width, int height,
                      const std::string& caption, Action action, bool shown = true);
    // Read-only, word-wrapped, vertical scroll bar, sunken border; no tab stop.
    void DefinePane(std::string_view name, int col, int row, int width, int height,
                    const std::string& text);
    // Underlined, sized to its caption; a click opens address through the
    // desktop's shell. Not a tab stop.
    void DefineHyperlink(std::string_view name, int col, int row, const std::string& caption,
                         const std::string& address);
    // Percentage meter with value 0 and range 100; no tab stop.
    void DefineProgressMeter(std::string_view name, int col, int row, int width, int height);
    // The tab control, a tab stop; its pages follow with OpenPage/ClosePage,
    // and page 1 is in front.
    void DefineTab(std::string_view name, int col, int row, int width, int height);
    void OpenPage(const std::string& caption);
    void ClosePage();

    // Enter (either key) with no Alt, Ctrl or Shift held, while the control
    // has the focus: runs action, and the key goes no further.
    void BindEnter(std::string_view control, Action action);
    void SetCursor(std::string_view control, int cursor);
    // Column and width of a control, in the coordinates it was defined in.
    int Col(std::string_view control) const;
    int Width(std::string_view control) const;
    void SetCol(std::string_view control, int col);
    // Runs a button's action as a click does (nothing when it is disabled).
    void Click(std::string_view control);
    // Centres the outer rectangle on the whole screen (not the work area).
    void Center();
    // Closes and destroys the window, as the close box does.
    void Release();

    // Runs an action that handles pending messages while it works. A close
    // asked for meanwhile is held until the action returns and then carried
    // out; the hook given to OnHeldClose is told at once, and Closing() is
    // true from then on.
    void RunHoldingClose(const Action& action);
    void OnHeldClose(Action hook);

    // The widget of a control, for the toolkit's own use and for tests.
    QWidget* Control(std::string_view name) const;

    // Display
    std::string Text(std::string_view control) const override;
    std::int64_t Number(std::string_view control) const override;
    void SetText(std::string_view control, const std::string& text) override;
    void SetValue(std::string_view control, std::int64_t value) override;
    void SetRange(std::string_view control, std::int64_t range) override;
    std::int64_t Range(std::string_view control) const override;
    void SetPage(std::string_view control, int page) override;
    void Show(std::string_view control) override;
    void Hide(std::string_view control) override;
    void Enable(std::string_view control) override;
    void Disable(std::string_view control) override;
    bool Enabled(std::string_view control) const override;
    void PROCESSMESSAGES() override;
    bool Closing() const override { return closing_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QWidget* widget = nullptr;
        int page = 0;        // 0: on the window; else the tab page (from 1)
        bool shown = true;   // shown unless hidden on request
    };

    template <class W>
    W* Add(std::string_view name, W* widget, int col, int row, int width, int height);
    Entry& Find(std::string_view name);
    const Entry& Find(std::string_view name) const;
    template <class W>
    W* FindAs(std::string_view name) const;
    QPoint Origin(int page) const;
    void Apply(const Entry& entry) const;
    void ShowPageControls();

    std::map<std::string, Entry, std::less<>> controls_;
    std::map<QObject*, Action> enterActions_;
    QTabWidget* tab_ = nullptr;
    int openPage_ = 0;
    int holding_ = 0;
    bool closing_ = false;
    Action onHeldClose_;
};

// Shows the window, gives the keyboard focus to its first tab stop and
// handles its messages until it is destroyed. Should the application quit
// first, the window is destroyed then.
void ActivateAndWait(QtWindow* window);

}  // namespace window
