#pragma once
// The window toolkit over Win32: one top-level window whose controls are
// child windows of it, defined one after the other and reached later by
// name, in any letter case (toolkit.h states the contract).
//
// A page's controls are children of the window, not of the tab control: the
// window gets their notifications and colours them. They stand above the
// tab control in the z-order, so that the tab control paints under them,
// while the tab stops keep the order of definition.

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/control_map.h"
#include "platform/window/pacing.h"
#include "platform/window/toolkit.h"
#include "platform/window/win_controls.h"

namespace window {

class Win32Window : public Window {
public:
    Win32Window(const std::string& name, const std::string& title, int width, int height);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Window
    void DefineLabel(std::string_view name, int col, int row, const std::string& caption) override;
    void DefineLabel(std::string_view name, int col, int row, int width, int height,
                     const std::string& caption, Align align) override;
    void DefineTextBox(std::string_view name, int col, int row, int width, int height,
                       const std::string& value) override;
    void DefineNumericBox(std::string_view name, int col, int row, int width, int height,
                          std::int64_t value, int maxDigits) override;
    void DefineButton(std::string_view name, int col, int row, int width, int height,
                      const std::string& caption, Action action, Visibility visibility) override;
    void DefinePane(std::string_view name, int col, int row, int width, int height,
                    const std::string& text) override;
    void DefineHyperlink(std::string_view name, int col, int row, const std::string& caption,
                         const std::string& address) override;
    void DefineProgressMeter(std::string_view name, int col, int row, int width,
                             int height) override;
    void DefineTab(std::string_view name, int col, int row, int width, int height) override;
    void OpenPage(const std::string& caption) override;
    void ClosePage() override;
    void BindEnter(std::string_view control, Action action) override;
    void SetCursor(std::string_view control, Cursor cursor) override;
    Rect Place(std::string_view control) const override;
    void SetCol(std::string_view control, int col) override;
    void Click(std::string_view control) override;
    bool Visible(std::string_view control) const override;
    std::int64_t Value(std::string_view control) const override;
    int Page(std::string_view control) const override;
    void Center() override;
    void Release() override;
    void RunHoldingClose(const Action& action) override;
    void OnHeldClose(Action hook) override;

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
    // Handles what waits in the queue and returns. Repaint passes run at
    // most once per kRepaintInterval here; the last changes are painted by
    // the next pass, or by whatever message loop runs next (a box's, or the
    // window's own once the run returns).
    void PROCESSMESSAGES() override;
    bool Closing() const override { return closing_; }

    // Shows the window and gives the focus to its first tab stop.
    void Activate();
    // Handles messages until the window is destroyed; a quit message
    // destroys it.
    void RunMessageLoop();

    // The window's handle and its controls' handles, for the toolkit's own
    // use and for tests; null once the window is destroyed.
    HWND Handle() const { return hwnd_; }
    HWND Control(std::string_view name) const;

private:
    struct Entry {
        HWND hwnd = nullptr;
        Kind kind = Kind::Label;
        int page = 0;       // 0: on the window; else the tab page (from 1)
        bool shown = true;  // shown unless hidden on request
        Action action;      // a button's
        bool running = false;
        std::string address;  // a hyperlink's
        HCURSOR cursor = nullptr;
        std::int64_t value = 0;   // a meter's
        std::int64_t range = 100;
    };

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorStatic(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    void OnActivate(WORD state);
    void OnClose();

    Entry& Add(std::string_view name, Kind kind, Rect place, const std::string& caption,
               const CreateOptions& options);
    Entry& Find(std::string_view name);
    const Entry& Find(std::string_view name) const;
    Entry& FindKind(std::string_view name, Kind kind);
    const Entry& FindKind(std::string_view name, Kind kind) const;
    Entry* ByHandle(HWND control);
    Rect Origin(int page) const;
    bool OnFront(const Entry& entry) const;
    void Apply(const Entry& entry) const;
    void ShowPageControls();
    void RunButton(Entry& button);
    void Dispatch(MSG& message);
    bool TakeEnter(const MSG& message);
    void Redraw(const Entry& meter);

    HWND hwnd_ = nullptr;
    ControlMap<Entry> controls_;
    std::vector<Entry*> byId_;  // control id - kFirstId
    std::map<HWND, Action> enterActions_;
    Entry* tab_ = nullptr;
    Rect tabOrigin_;
    int openPage_ = 0;
    int holding_ = 0;
    bool closing_ = false;
    Action onHeldClose_;
    HWND focus_ = nullptr;  // the control that had the focus when the window was left
    RepaintSchedule repaints_;
};

// The toolkit of the process on Win32.
class Win32Toolkit : public Toolkit {
public:
    void SetDefaultFont(const std::string& family, int points) override;
    std::unique_ptr<Window> NewWindow(const std::string& name, const std::string& title, int width,
                                      int height) override;
    void ActivateAndWait(std::unique_ptr<Window> window) override;
    Cursor HandCursor() const override;
};

}  // namespace window
