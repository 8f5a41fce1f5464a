#pragma once
// The toolkit's window (toolkit.h) over Qt Widgets. A control defined while a
// tab page is open is a child of the window, not of the page: the window
// shows and hides it with its page.
//
// What a control holds (a text, the meter's value) changes at once; the
// window paints the changes at most every kRepaintInterval (RepaintPacer).

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/window/control_map.h"
#include "platform/window/toolkit.h"

class QTabWidget;

namespace window {

class RepaintPacer;

class QtWindow : public QWidget, public Window {
    Q_OBJECT
public:
    // See Toolkit::NewWindow.
    QtWindow(const std::string& name, const std::string& title, int width, int height);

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

    ControlMap<Entry> controls_;
    std::map<QObject*, Action> enterActions_;
    QTabWidget* tab_ = nullptr;
    int openPage_ = 0;
    int holding_ = 0;
    bool closing_ = false;
    Action onHeldClose_;
    RepaintPacer* pacer_;
};

}  // namespace window
