/*
 * Creates and tunes the Win32 child controls of the window toolkit. Each control kind maps to a
 * system class with fixed styles, and every control gets one of two process-wide fonts (plain, or
 * underlined for hyperlinks), built together on first use. Numeric boxes, meters and tab controls
 * are subclassed here to add what the system controls lack: paste filtering, a percentage drawn
 * over the bar, and a button-face fill inside the pages. Pane text is converted between LF and CR
 * LF line ends when it goes into or comes out of a multi-line edit.
 */
#include "platform/window/win_controls.h"

#include <commctrl.h>
#include <uxtheme.h>

#include "platform/files/wide.h"
#include "platform/window/win_guard.h"

namespace window {
namespace {

// Both fonts are created together in SetDefaultWin32Font and belong to this file, which deletes
// them when they are replaced; null until the first call.
HFONT defaultFont = nullptr;
HFONT linkFont = nullptr;

// Subclass ids of this file's control procedures.
constexpr UINT_PTR kNumericProc = 1;
// The subclass ids only need to differ among procedures installed on the same control.
constexpr UINT_PTR kMeterProc = 2;
constexpr UINT_PTR kTabProc = 3;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Returns an empty string when the clipboard cannot be opened or holds no Unicode text; the locked
// memory is copied before it is unlocked, and the clipboard is always closed once opened.
std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Keeps only ASCII 0-9, in order: "a1-2 3" gives "123".
std::wstring DigitsOf(const std::wstring& text) {
    std::wstring digits;
    for (wchar_t c : text) {
        if (IsDigit(c)) digits += c;
    }
    return digits;
}

// Typed characters other than digits are refused (control characters, such
// as Backspace and the clipboard keys, pass); a paste keeps only the digits,
// and the edit's own length limit cuts what does not fit.
LRESULT CALLBACK NumericProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
    return Guarded([&]() -> LRESULT {
        // Characters below space are control codes such as Backspace or the Ctrl+C/V/X codes, so
        // they pass to the edit; a typed non-digit is swallowed by returning 0.
        if (message == WM_CHAR && wParam >= L' ' && !IsDigit(static_cast<wchar_t>(wParam))) {
            return 0;
        }
        if (message == WM_PASTE) {
            const std::wstring digits = DigitsOf(ClipboardText(edit));
            // EM_REPLACESEL inserts the filtered digits at the caret as one undoable change
            // (TRUE), and the edit's EM_SETLIMITTEXT limit still applies to it.
            SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(digits.c_str()));
            return 0;
        }
        return DefSubclassProc(edit, message, wParam, lParam);
    });
}

// The bar is painted by the control, then its percentage is written over it.
void PaintMeter(HWND meter) {
    // WM_PAINT is answered with the default painting into this DC, then the text on top, all
    // within one BeginPaint/EndPaint pair.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(meter, &paint);
    // Passing the DC in wParam makes the progress bar paint into it; MeterProc sees a nonzero
    // wParam and lets the call through, so this does not recurse.
    DefSubclassProc(meter, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    const std::wstring text = std::to_wstring(MeterPercentShown(meter)) + L"%";
    RECT area;
    GetClientRect(meter, &area);
    const HGDIOBJ before = SelectObject(dc, DefaultFont());
    // A transparent background lets the bar show behind the digits; the text is centred in the
    // whole client area, not on the filled part.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The previous font goes back into the DC before it is released by EndPaint.
    SelectObject(dc, before);
    EndPaint(meter, &paint);
}

LRESULT CALLBACK MeterProc(HWND meter, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
    return Guarded([&]() -> LRESULT {
        // Only the system's own paint request (wParam 0) is taken over; a paint with a DC supplied
        // goes to the control's default drawing.
        if (message == WM_PAINT && wParam == 0) {
            PaintMeter(meter);
            return 0;
        }
        return DefSubclassProc(meter, message, wParam, lParam);
    });
}

// The control draws its tabs and border; what lies within is filled here.
LRESULT CALLBACK TabProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                         DWORD_PTR) {
    // Every message except background erasing goes to the control unchanged.
    if (message != WM_ERASEBKGND) return DefSubclassProc(tab, message, wParam, lParam);
    RECT area;
    GetClientRect(tab, &area);
    FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
    // TRUE tells the system the background is erased, so it does not paint its own page colour
    // over the fill.
    return TRUE;
}

// Win32 class name with its window and extended styles for one control kind.
struct ClassAndStyle {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

// Label alignment comes from options; every other kind ignores options here.
ClassAndStyle Win32ClassOf(Kind kind, const CreateOptions& options) {
    switch (kind) {
        case Kind::Label: return {L"STATIC", options.labelAlign | SS_NOPREFIX, 0};
        case Kind::Hyperlink: return {L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0};
        case Kind::TextBox:
            return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case Kind::NumericBox:
            return {L"EDIT", ES_RIGHT | ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case Kind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
        case Kind::Pane:
            return {L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL,
                    WS_EX_CLIENTEDGE};
        case Kind::Meter: return {PROGRESS_CLASSW, PBS_SMOOTH, WS_EX_STATICEDGE};
        case Kind::Tab: return {WC_TABCONTROLW, WS_TABSTOP | WS_CLIPSIBLINGS, 0};
    }
    // Reached only for a Kind value outside the enumerators; it yields a plain static control.
    return {L"STATIC", 0, 0};
}

}  // namespace

void SetDefaultWin32Font(const std::string& family, int points) {
    HDC screen = GetDC(nullptr);
    // Points become pixels at the screen's vertical DPI: 9 points at 96 DPI give MulDiv(9, 96, 72)
    // = 12, and the negative height asks GDI for a 12-pixel character height rather than cell
    // height.
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    const std::wstring face = files::Wide(family);
    const auto make = [&](BOOL underline) {
        return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, face.c_str());
    };
    // The old fonts are deleted before the new ones are made; controls that were given the old
    // handles keep those handles.
    for (HFONT old : {defaultFont, linkFont}) {
        if (old) DeleteObject(old);
    }
    defaultFont = make(FALSE);
    linkFont = make(TRUE);
}

HFONT DefaultFont() {
    // The first caller without a prior SetDefaultWin32Font gets Arial at 9 points.
    if (!defaultFont) SetDefaultWin32Font("Arial", 9);
    return defaultFont;
}

HFONT LinkFont() {
    // Called for its side effect: both fonts are created together, so this guarantees linkFont is
    // set.
    DefaultFont();
    return linkFont;
}

// Measures with the given font selected into the control's DC, then restores the DC's previous
// font; returns {0, 0} if the measurement fails.
SIZE CaptionSize(HWND control, HFONT font, const std::wstring& caption) {
    SIZE size{0, 0};
    HDC dc = GetDC(control);
    const HGDIOBJ before = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    return size;
}

HWND CreateControl(HWND parent, Kind kind, int id, RECT place, const std::wstring& caption,
                   const CreateOptions& options) {
    const ClassAndStyle c = Win32ClassOf(kind, options);
    // WS_CHILD is always set; WS_VISIBLE only when options.visible.
    const DWORD style = WS_CHILD | c.style | (options.visible ? WS_VISIBLE : 0);
    // The id travels in the HMENU argument, as Win32 does for child windows; place is converted
    // from corners to position and size.
    HWND control = CreateWindowExW(c.exStyle, c.windowClass, caption.c_str(), style, place.left,
                                   place.top, place.right - place.left, place.bottom - place.top,
                                   parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    const HFONT font = kind == Kind::Hyperlink ? LinkFont() : DefaultFont();
    // FALSE asks the control not to redraw right away for the new font.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// maxDigits caps the character count, which also trims pastes; ES_NUMBER from Win32ClassOf and the
// subclass together keep the text to digits.
void MakeNumeric(HWND edit, int maxDigits) {
    SendMessageW(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(maxDigits), 0);
    SetWindowSubclass(edit, NumericProc, kNumericProc, 0);
}

void MakePercentMeter(HWND meter) {
    // The range is fixed at 0..100 so that the position is the percentage itself.
    SendMessageW(meter, PBM_SETRANGE32, 0, 100);
    SendMessageW(meter, PBM_SETPOS, 0, 0);
    SetWindowSubclass(meter, MeterProc, kMeterProc, 0);
}

void SetMeterPercent(HWND meter, int percent) {
    SendMessageW(meter, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

int MeterPercentShown(HWND meter) {
    return static_cast<int>(SendMessageW(meter, PBM_GETPOS, 0, 0));
}

void MakeButtonFacePages(HWND tab) {
    // Same theme call as the progress meter, then the subclass fills the page area.
    SetWindowTheme(tab, L" ", L" ");
    SetWindowSubclass(tab, TabProc, kTabProc, 0);
}

// Each LF gets a CR before it: "a\nb" becomes "a\r\nb".
std::wstring ToPaneText(const std::wstring& text) {
    std::wstring pane;
    for (wchar_t c : text) {
        if (c == L'\n') pane += L'\r';
        pane += c;
    }
    return pane;
}

// A CR is dropped only when an LF follows it: "a\r\nb" gives "a\nb", while a lone CR stays.
std::wstring FromPaneText(const std::wstring& text) {
    std::wstring plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        plain += text[i];
    }
    return plain;
}

}  // namespace window
