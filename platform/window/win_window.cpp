/*
 * Runs one top-level Win32 window per Win32Window and the toolkit's named controls inside it.
 * Controls live in controls_ by name and in byId_ by creation order, and a control's Win32 id is
 * kFirstId plus its byId_ index, which is how command, colour and cursor messages find their
 * entry. The static Procedure finds the object through GWLP_USERDATA and passes each message,
 * guarded, to Handle. Controls defined after OpenPage belong to that tab page and are shown only
 * while it is selected. Closing is deferred while RunHoldingClose actions run, and two loops
 * exist: RunMessageLoop until the window dies, and PROCESSMESSAGES to drain input during long
 * work.
 */
#include "platform/window/win_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <stdexcept>

#include "platform/files/wide.h"
#include "platform/window/meter.h"
#include "platform/window/raised.h"
#include "platform/window/win_guard.h"

namespace window {
namespace {

// Ids 1 and 2 are what the dialog keys send for Enter and Esc (IDOK,
// IDCANCEL); the controls' ids start above them, so those keys click nothing.
constexpr int kFirstId = 100;

// No sizing border or maximize box, so the window keeps the size given; AdjustWindowRectEx uses
// this same style to turn client size into outer size.
constexpr DWORD kFrame = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// A text box given a value drops its trailing blanks.
std::string WithoutTrailingBlanks(const std::string& text) {
    // Only spaces count as blanks: "ab  " gives "ab", and "   " gives an empty string.
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::wstring WindowText(HWND hwnd) {
    // One extra character makes room for GetWindowTextW's terminator; the resize keeps only the
    // characters actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

// Changes a shown control without the synchronous repaint that some
// controls do on the spot (a label on a new text): the change is painted
// with the window's next repaint pass. A control that does not show is
// changed as it is, since turning its drawing back on would show it.
template <class Change>
void Quietly(HWND control, Change&& change) {
    // Hidden controls skip the redraw switch; WM_SETREDRAW TRUE alone does not repaint, hence the
    // InvalidateRect after it.
    if (!IsWindowVisible(control)) {
        change();
        return;
    }
    SendMessageW(control, WM_SETREDRAW, FALSE, 0);
    change();
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control, nullptr, TRUE);
}

// The high bit of GetKeyState is set while the key is down.
bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

DWORD LabelAlign(Align align) {
    switch (align) {
        case Align::Center: return SS_CENTER;
        case Align::Right: return SS_RIGHT;
        case Align::Left: break;
    }
    return SS_LEFT;
}

void RegisterWindowClass(const std::wstring& name, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name.c_str();
    RegisterClassExW(&wc);  // fails harmlessly once the class exists
}

}  // namespace

Win32Window::Win32Window(const std::string& name, const std::string& title, int width,
                         int height) {
    const std::wstring className = files::Wide(name);
    // Every window registers its class name again; only the first registration of a name takes
    // effect.
    RegisterWindowClass(className, &Procedure);
    // outer starts as the wanted client area and is grown by the frame, so the client area ends up
    // width by height.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, kFrame, FALSE, 0);
    hwnd_ = CreateWindowExW(0, className.c_str(), files::Wide(title).c_str(), kFrame, CW_USEDEFAULT,
                            CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) throw std::runtime_error("no se pudo crear la ventana " + name);
    // Messages sent during CreateWindowExW arrive before this pointer is stored and go to
    // DefWindowProcW in Procedure.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), FALSE);
}

Win32Window::~Win32Window() {
    // hwnd_ is cleared on WM_NCDESTROY, so a window already destroyed is not destroyed twice.
    if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK Win32Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    // WM_NCDESTROY is the window's last message: the pointer is dropped so nothing reaches this
    // object afterwards, and the null hwnd_ ends RunMessageLoop.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // An exception from Handle goes to the error hook and the message gets 0.
    return Guarded([&] { return self->Handle(message, wParam, lParam); });
}

LRESULT Win32Window::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: return OnCommand(wParam, lParam);
        case WM_NOTIFY:
            // Only a selection change of the toolkit's tab control re-shows page controls; the
            // user switching tabs arrives here.
            if (tab_ && reinterpret_cast<const NMHDR*>(lParam)->hwndFrom == tab_->hwnd &&
                reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGE) {
                ShowPageControls();
            }
            return 0;
        case WM_CTLCOLORSTATIC: return OnColorStatic(wParam, lParam);
        case WM_SETCURSOR: return OnSetCursor(wParam, lParam);
        case WM_ACTIVATE: OnActivate(LOWORD(wParam)); return 0;
        case WM_CLOSE: OnClose(); return 0;
        default: return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

LRESULT Win32Window::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Ids count from kFirstId: a WM_COMMAND with id 103 maps to byId_[3]; ids below that (IDOK,
    // IDCANCEL) fall out of range.
    const int index = LOWORD(wParam) - kFirstId;
    if (index < 0 || index >= static_cast<int>(byId_.size())) return 0;
    Entry& entry = *byId_[static_cast<std::size_t>(index)];
    // The sending handle must be the entry's own window, so a command with a matching id but
    // another source (such as lParam 0) does nothing.
    if (reinterpret_cast<HWND>(lParam) != entry.hwnd) return 0;
    // Only buttons and hyperlinks react; other notifications are ignored.
    if (entry.kind == Kind::Button && HIWORD(wParam) == BN_CLICKED) RunButton(entry);
    if (entry.kind == Kind::Hyperlink && HIWORD(wParam) == STN_CLICKED) {
        ShellExecuteW(hwnd_, L"open", files::Wide(entry.address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    return 0;
}

// Hyperlinks in the classic link blue on the window's background; the
// read-only panes on the window-text background of an edit, not greyed.
LRESULT Win32Window::OnColorStatic(WPARAM wParam, LPARAM lParam) {
    // Labels and any handle that is not one of this window's controls fall to the default colours.
    const Entry* entry = ByHandle(reinterpret_cast<HWND>(lParam));
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (entry && entry->kind == Kind::Hyperlink) {
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    if (entry && entry->kind == Kind::Pane) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return DefWindowProcW(hwnd_, WM_CTLCOLORSTATIC, wParam, lParam);
}

LRESULT Win32Window::OnSetCursor(WPARAM wParam, LPARAM lParam) {
    const Entry* entry = ByHandle(reinterpret_cast<HWND>(wParam));
    // The control's cursor applies only over its client area; borders and other hit areas keep the
    // default.
    if (entry && entry->cursor && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(entry->cursor);
        return TRUE;
    }
    return DefWindowProcW(hwnd_, WM_SETCURSOR, wParam, lParam);
}

// The keyboard focus leaves with the window and comes back to the same
// control, as in a dialog; the window itself never keeps it.
void Win32Window::OnActivate(WORD state) {
    if (state == WA_INACTIVE) {
        // On deactivation the focused child is remembered; a focus outside the window is not.
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) focus_ = focus;
        return;
    }
    // A minimized window does not take the focus back yet.
    if (IsIconic(hwnd_)) return;
    // The saved control is reused only if it still exists, shows and is enabled; otherwise the
    // first tab stop gets the focus.
    if (focus_ && IsWindow(focus_) && IsWindowVisible(focus_) && IsWindowEnabled(focus_)) {
        ::SetFocus(focus_);
    } else {
        ::SetFocus(GetNextDlgTabItem(hwnd_, nullptr, FALSE));
    }
}

void Win32Window::OnClose() {
    // holding_ counts the RunHoldingClose calls in progress; with none, the window closes at once.
    if (holding_ == 0) {
        DestroyWindow(hwnd_);
        return;
    }
    // Later close requests while held are ignored, so the hook runs once; RunHoldingClose destroys
    // the window when the last hold ends.
    if (closing_) return;
    closing_ = true;
    if (onHeldClose_) onHeldClose_();
}

Win32Window::Entry& Win32Window::Add(std::string_view name, Kind kind, Rect place,
                                     const std::string& caption, const CreateOptions& options) {
    // A repeated name throws before any window is created; byId_ keeps pointers to these entries,
    // so controls_ must not move its elements.
    const auto [found, added] = controls_.try_emplace(ControlKey(name));
    if (!added) throw std::invalid_argument("control repetido: " + std::string(name));
    Entry& entry = found->second;
    entry.kind = kind;
    entry.page = openPage_;
    const Rect origin = Origin(openPage_);
    // Page controls are placed relative to the tab control: with the tab at column 10, row 20,
    // place {5, 30, 80, 21} gives the rectangle {15, 50, 95, 71}.
    const RECT area{origin.col + place.col, origin.row + place.row,
                    origin.col + place.col + place.width, origin.row + place.row + place.height};
    CreateOptions shown = options;
    // A control on a page that is not selected is created hidden.
    shown.visible = options.visible && OnFront(entry);
    const std::wstring text = kind == Kind::Pane ? ToPaneText(files::Wide(caption)) : files::Wide(caption);
    // The id is taken from byId_'s size before the push below, so entry N gets id kFirstId + N and
    // byId_[N] refers to it.
    entry.hwnd = CreateControl(hwnd_, kind, kFirstId + static_cast<int>(byId_.size()), area, text,
                               shown);
    byId_.push_back(&entry);
    // The tab control goes below each of its pages' controls, and stays
    // just above them, so that the tab order among the tab stops holds.
    if (openPage_ != 0) {
        SetWindowPos(tab_->hwnd, entry.hwnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return entry;
}

void Win32Window::DefineLabel(std::string_view name, int col, int row, const std::string& caption) {
    // A label without a size is made exactly as large as its caption in the default font.
    const SIZE size = CaptionSize(hwnd_, DefaultFont(), files::Wide(caption));
    Add(name, Kind::Label, {col, row, size.cx, size.cy}, caption, {});
}

void Win32Window::DefineLabel(std::string_view name, int col, int row, int width, int height,
                              const std::string& caption, Align align) {
    Add(name, Kind::Label, {col, row, width, height}, caption, {LabelAlign(align), true});
}

void Win32Window::DefineTextBox(std::string_view name, int col, int row, int width, int height,
                                const std::string& value) {
    Add(name, Kind::TextBox, {col, row, width, height}, WithoutTrailingBlanks(value), {});
}

void Win32Window::DefineNumericBox(std::string_view name, int col, int row, int width, int height,
                                   std::int64_t value, int maxDigits) {
    // The value goes in as its decimal text; MakeNumeric then limits later input.
    const Entry& box =
        Add(name, Kind::NumericBox, {col, row, width, height}, std::to_string(value), {});
    MakeNumeric(box.hwnd, maxDigits);
}

void Win32Window::DefineButton(std::string_view name, int col, int row, int width, int height,
                               const std::string& caption, Action action, Visibility visibility) {
    const bool shown = visibility == Visibility::Shown;
    // The visibility also goes into shown, which Show, Hide and Visible use.
    Entry& button = Add(name, Kind::Button, {col, row, width, height}, caption, {SS_LEFT, shown});
    button.action = std::move(action);
    button.shown = shown;
}

void Win32Window::DefinePane(std::string_view name, int col, int row, int width, int height,
                             const std::string& text) {
    Add(name, Kind::Pane, {col, row, width, height}, text, {});
}

void Win32Window::DefineHyperlink(std::string_view name, int col, int row,
                                  const std::string& caption, const std::string& address) {
    const SIZE size = CaptionSize(hwnd_, LinkFont(), files::Wide(caption));
    // The address is kept on the entry for OnCommand to open when the link is clicked.
    Add(name, Kind::Hyperlink, {col, row, size.cx, size.cy}, caption, {}).address = address;
}

// The meter keeps the system's plain look: a themed bar slides towards a new
// position over time instead of standing at it.
void Win32Window::DefineProgressMeter(std::string_view name, int col, int row, int width,
                                      int height) {
    const Entry& meter = Add(name, Kind::Meter, {col, row, width, height}, "", {});
    SetWindowTheme(meter.hwnd, L" ", L" ");
    MakePercentMeter(meter.hwnd);
}

void Win32Window::DefineTab(std::string_view name, int col, int row, int width, int height) {
    // tab_ and tabOrigin_ refer to the latest tab control, which OpenPage, Origin and OnFront use.
    tab_ = &Add(name, Kind::Tab, {col, row, width, height}, "", {});
    tabOrigin_ = {col, row, width, height};
    MakeButtonFacePages(tab_->hwnd);
}

void Win32Window::OpenPage(const std::string& caption) {
    std::wstring text = files::Wide(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    // New pages are appended; openPage_ is 1-based, so the first page is 1 and 0 means no page.
    // DefineTab must come first, as tab_ is read here.
    const auto count = SendMessageW(tab_->hwnd, TCM_GETITEMCOUNT, 0, 0);
    SendMessageW(tab_->hwnd, TCM_INSERTITEMW, static_cast<WPARAM>(count),
                 reinterpret_cast<LPARAM>(&item));
    openPage_ = static_cast<int>(count) + 1;
}

// Controls defined from now on belong to the window itself.
void Win32Window::ClosePage() { openPage_ = 0; }

void Win32Window::BindEnter(std::string_view control, Action action) {
    // Keyed by the control's handle, as TakeEnter looks it up by the message's target window;
    // binding again replaces the action.
    enterActions_[Find(control).hwnd] = std::move(action);
}

void Win32Window::SetCursor(std::string_view control, Cursor cursor) {
    Find(control).cursor = reinterpret_cast<HCURSOR>(cursor);
}

Rect Win32Window::Place(std::string_view control) const {
    const Entry& entry = Find(control);
    RECT area;
    GetWindowRect(entry.hwnd, &area);
    // The screen rectangle is mapped to the window's client coordinates, then the page origin is
    // taken away, giving the same coordinates that Define used.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&area), 2);
    const Rect origin = Origin(entry.page);
    return {area.left - origin.col, area.top - origin.row, area.right - area.left,
            area.bottom - area.top};
}

void Win32Window::SetCol(std::string_view control, int col) {
    const Entry& entry = Find(control);
    const Rect place = Place(control);
    // Only the column changes; the row is read back through Place so it keeps its current value.
    SetWindowPos(entry.hwnd, nullptr, Origin(entry.page).col + col, Origin(entry.page).row + place.row,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Click(std::string_view control) {
    // A disabled button does nothing; an enabled one gets the same WM_COMMAND a real click sends,
    // so OnCommand and RunButton apply as usual.
    const Entry& button = FindKind(control, Kind::Button);
    if (!IsWindowEnabled(button.hwnd)) return;
    const auto id = static_cast<WPARAM>(GetDlgCtrlID(button.hwnd));
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button.hwnd));
}

bool Win32Window::Visible(std::string_view control) const {
    const Entry& entry = Find(control);
    return entry.shown && OnFront(entry);
}

std::int64_t Win32Window::Value(std::string_view control) const {
    // This is the stored value, not the bar's percentage.
    return FindKind(control, Kind::Meter).value;
}

int Win32Window::Page(std::string_view control) const {
    // TCM_GETCURSEL is 0-based and gives -1 with no selection, so the result is 1-based and 0
    // means none.
    return static_cast<int>(SendMessageW(FindKind(control, Kind::Tab).hwnd, TCM_GETCURSEL, 0, 0)) + 1;
}

void Win32Window::Center() {
    RECT outer;
    GetWindowRect(hwnd_, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Centres the outer window on the primary screen, keeping its size.
    SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Release() {
    // Goes through WM_CLOSE, so OnClose decides whether to destroy now or later.
    if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Window::RunHoldingClose(const Action& action) {
    // Holds nest: the window is destroyed only when the outermost action ends; on an exception the
    // hold is released and the exception passes on without closing.
    ++holding_;
    try {
        action();
    } catch (...) {
        --holding_;
        throw;
    }
    --holding_;
    if (holding_ == 0 && closing_ && hwnd_) DestroyWindow(hwnd_);
}

void Win32Window::OnHeldClose(Action hook) { onHeldClose_ = std::move(hook); }

HWND Win32Window::Control(std::string_view name) const { return Find(name).hwnd; }

std::string Win32Window::Text(std::string_view control) const {
    const Entry& entry = Find(control);
    const std::wstring text = WindowText(entry.hwnd);
    return files::Utf8(entry.kind == Kind::Pane ? FromPaneText(text) : text);
}

std::int64_t Win32Window::Number(std::string_view control) const {
    std::int64_t n = 0;
    // Characters other than digits are skipped: "0012" gives 12, and an empty box gives 0.
    for (wchar_t c : WindowText(FindKind(control, Kind::NumericBox).hwnd)) {
        if (c >= L'0' && c <= L'9') n = n * 10 + (c - L'0');
    }
    return n;
}

void Win32Window::SetText(std::string_view control, const std::string& text) {
    const Entry& entry = Find(control);
    const bool box = entry.kind == Kind::TextBox || entry.kind == Kind::NumericBox;
    // Trailing blanks are removed only for text and numeric boxes; pane text also gets CR LF line
    // ends.
    std::wstring shown = files::Wide(box ? WithoutTrailingBlanks(text) : text);
    if (entry.kind == Kind::Pane) shown = ToPaneText(shown);
    Quietly(entry.hwnd, [&] { SetWindowTextW(entry.hwnd, shown.c_str()); });
}

void Win32Window::SetValue(std::string_view control, std::int64_t value) {
    Entry& meter = FindKind(control, Kind::Meter);
    // The value is stored even when the shown percentage does not change.
    meter.value = value;
    Redraw(meter);
}

void Win32Window::SetRange(std::string_view control, std::int64_t range) {
    Entry& meter = FindKind(control, Kind::Meter);
    meter.range = range;
    Redraw(meter);
}

// The bar changes only when the whole percentage does.
void Win32Window::Redraw(const Entry& meter) {
    const int percent = MeterPercent(meter.value, meter.range);
    // Equal percentages skip the update, so repeated small steps do not repaint the bar.
    if (percent == MeterPercentShown(meter.hwnd)) return;
    Quietly(meter.hwnd, [&] { SetMeterPercent(meter.hwnd, percent); });
}

std::int64_t Win32Window::Range(std::string_view control) const {
    return FindKind(control, Kind::Meter).range;
}

// Selecting a page from the program sends no notification: its controls
// are shown here.
void Win32Window::SetPage(std::string_view control, int page) {
    const HWND tab = FindKind(control, Kind::Tab).hwnd;
    const auto count = SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0);
    // A page out of 1..count is ignored.
    if (page < 1 || page > count) return;
    SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(page - 1), 0);
    ShowPageControls();
}

void Win32Window::Show(std::string_view control) {
    Entry& entry = Find(control);
    entry.shown = true;
    Apply(entry);
    // Messages are processed at once so the change can appear during a long action.
    PROCESSMESSAGES();
}

void Win32Window::Hide(std::string_view control) {
    Entry& entry = Find(control);
    entry.shown = false;
    Apply(entry);
    PROCESSMESSAGES();
}

void Win32Window::Enable(std::string_view control) { EnableWindow(Find(control).hwnd, TRUE); }

// A control that loses the keyboard focus by being disabled hands it on to
// the next tab stop, so that the keyboard keeps working.
void Win32Window::Disable(std::string_view control) {
    const HWND hwnd = Find(control).hwnd;
    if (GetFocus() == hwnd) ::SetFocus(GetNextDlgTabItem(hwnd_, hwnd, FALSE));
    EnableWindow(hwnd, FALSE);
}

bool Win32Window::Enabled(std::string_view control) const {
    return IsWindowEnabled(Find(control).hwnd) != FALSE;
}

// Input, posted and sent messages are handled here; painting waits for its
// turn, at most one repaint pass per kRepaintInterval.
void Win32Window::PROCESSMESSAGES() {
    // A repaint pass happens only when repaints_ grants one; RDW_UPDATENOW paints the pending
    // regions of the window and all its children now.
    if (hwnd_ && repaints_.TakePass(RepaintSchedule::Clock::now())) {
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    constexpr UINT kAllButPaint = PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    MSG message;
    // Paint messages are left in the queue, so between passes the controls are not repainted.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | kAllButPaint)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that waits on it
            return;
        }
        Dispatch(message);
    }
}

void Win32Window::Activate() {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // The first visible, enabled tab stop in creation order takes the focus; with none, the focus
    // stays where the system put it.
    for (const Entry* entry : byId_) {
        const auto style = GetWindowLongW(entry->hwnd, GWL_STYLE);
        if ((style & WS_TABSTOP) && IsWindowVisible(entry->hwnd) && IsWindowEnabled(entry->hwnd)) {
            ::SetFocus(entry->hwnd);
            return;
        }
    }
}

void Win32Window::RunMessageLoop() {
    MSG message;
    while (hwnd_) {
        // GetMessageW gives 0 for WM_QUIT, after which the window is destroyed, and -1 on error;
        // both end the loop.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 && hwnd_) DestroyWindow(hwnd_);
        if (got <= 0) return;
        Dispatch(message);
    }
}

// A key goes first to the Enter binding, then to the window's dialog keys
// (Tab and Shift+Tab among the tab stops), then to the control.
void Win32Window::Dispatch(MSG& message) {
    if (TakeEnter(message)) return;
    // IsDialogMessageW also handles Enter and Esc as IDOK and IDCANCEL, which OnCommand ignores.
    if (hwnd_ && IsDialogMessageW(hwnd_, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// Alt+Enter arrives as a system key and is never taken.
bool Win32Window::TakeEnter(const MSG& message) {
    // Only a plain Enter with no modifier held is taken, and only when its target control has a
    // binding.
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
    if (KeyHeld(VK_SHIFT) || KeyHeld(VK_CONTROL) || KeyHeld(VK_MENU)) return false;
    const auto bound = enterActions_.find(message.hwnd);
    if (bound == enterActions_.end()) return false;
    // The action is copied before it runs, so rebinding Enter during the action does not destroy
    // the function being run.
    const Action action = bound->second;
    // An exception goes to the error hook; the key counts as taken either way.
    Guarded(action);
    return true;
}

Win32Window::Entry& Win32Window::Find(std::string_view name) { return FindControl(controls_, name); }

const Win32Window::Entry& Win32Window::Find(std::string_view name) const {
    // The const overloads reuse the non-const lookup; nothing is changed through it.
    return const_cast<Win32Window*>(this)->Find(name);
}

Win32Window::Entry& Win32Window::FindKind(std::string_view name, Kind kind) {
    Entry& entry = Find(name);
    // A control of another kind throws invalid_argument, naming the control.
    if (entry.kind != kind) {
        throw std::invalid_argument("el control " + std::string(name) + " no admite esta operación");
    }
    return entry;
}

const Win32Window::Entry& Win32Window::FindKind(std::string_view name, Kind kind) const {
    return const_cast<Win32Window*>(this)->FindKind(name, kind);
}

Win32Window::Entry* Win32Window::ByHandle(HWND control) {
    // A handle that is not one of this window's controls gives an out-of-range index or a
    // different entry handle, and so null.
    const int index = GetDlgCtrlID(control) - kFirstId;
    if (index < 0 || index >= static_cast<int>(byId_.size())) return nullptr;
    Entry* entry = byId_[static_cast<std::size_t>(index)];
    return entry->hwnd == control ? entry : nullptr;
}

Rect Win32Window::Origin(int page) const {
    // Controls on the window have origin 0,0; every page shares the tab control's top-left corner.
    return page == 0 ? Rect{} : Rect{tabOrigin_.col, tabOrigin_.row, 0, 0};
}

bool Win32Window::OnFront(const Entry& entry) const {
    // Short-circuit: tab_ is read only for page controls, which exist only after DefineTab.
    return entry.page == 0 ||
           entry.page == static_cast<int>(SendMessageW(tab_->hwnd, TCM_GETCURSEL, 0, 0)) + 1;
}

void Win32Window::Apply(const Entry& entry) const {
    // SW_SHOWNA shows the control without activating it.
    ShowWindow(entry.hwnd, entry.shown && OnFront(entry) ? SW_SHOWNA : SW_HIDE);
}

void Win32Window::ShowPageControls() {
    for (const Entry* entry : byId_) {
        // Controls of the window itself are left as they are.
        if (entry->page != 0) Apply(*entry);
    }
}

void Win32Window::RunButton(Entry& button) {
    // While the action runs, running is set, so a click arriving through PROCESSMESSAGES meanwhile
    // is dropped instead of running it again.
    if (button.running) return;
    const Raised guard(button.running);
    button.action();
}

void Win32Toolkit::SetDefaultFont(const std::string& family, int points) {
    SetDefaultWin32Font(family, points);
}

std::unique_ptr<Window> Win32Toolkit::NewWindow(const std::string& name, const std::string& title,
                                                int width, int height) {
    return std::make_unique<Win32Window>(name, title, width, height);
}

void Win32Toolkit::ActivateAndWait(std::unique_ptr<Window> window) {
    // Only windows made by this toolkit can run; any other throws logic_error.
    auto* win32 = dynamic_cast<Win32Window*>(window.get());
    if (!win32) throw std::logic_error("la ventana no es de este juego de ventanas");
    win32->Activate();
    // The window lives in the unique_ptr until the loop ends, and is destroyed when this function
    // returns.
    win32->RunMessageLoop();
}

Cursor Win32Toolkit::HandCursor() const {
    // The system hand cursor, passed as a Cursor for SetCursor to turn back into a handle.
    return reinterpret_cast<Cursor>(LoadCursorW(nullptr, IDC_HAND));
}

}  // namespace window
