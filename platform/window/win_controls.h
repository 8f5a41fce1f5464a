#pragma once
// The Win32 controls of the window toolkit: the process-wide fonts, the
// control classes with their styles by kind, and the behaviour that the
// system controls lack (digits kept from pasted text, the meter's
// percentage text).

#include <windows.h>

#include <cstdint>
#include <string>

namespace window {

// The default font of every control defined from now on, and its underlined
// twin for hyperlinks. Points are turned into pixels at the screen's
// resolution, as the system's dialogs do.
void SetDefaultWin32Font(const std::string& family, int points);
HFONT DefaultFont();
HFONT LinkFont();

// Width and height of a one-line caption in a font.
SIZE CaptionSize(HWND control, HFONT font, const std::wstring& caption);

// What a control is, which fixes its Win32 class and styles.
enum class Kind { Label, TextBox, NumericBox, Button, Pane, Hyperlink, Meter, Tab };

// Win32 text alignment of a label (SS_LEFT, SS_CENTER or SS_RIGHT).
struct CreateOptions {
    DWORD labelAlign = SS_LEFT;
    bool visible = true;
};

// Creates a child control of parent with the given id, in client
// coordinates, with the default font (the underlined one for a hyperlink).
HWND CreateControl(HWND parent, Kind kind, int id, RECT place, const std::wstring& caption,
                   const CreateOptions& options);

// A numeric box: digits only (typed non-digits are refused, pasted text
// keeps its digits in their order), right-aligned, at most maxDigits.
void MakeNumeric(HWND edit, int maxDigits);

// A meter: the bar spans 0..100 and shows its whole percentage followed by
// "%", centred over the bar.
void MakePercentMeter(HWND meter);
// Sets the percentage; the bar is repainted with the window's next pass.
void SetMeterPercent(HWND meter, int percent);
int MeterPercentShown(HWND meter);

// A tab control whose pages have the button-face colour of the window and
// of the labels on them, in the system's plain look.
void MakeButtonFacePages(HWND tab);

// Multi-line panes keep their lines with CR LF, single-line texts as given.
std::wstring ToPaneText(const std::wstring& text);
std::wstring FromPaneText(const std::wstring& text);

}  // namespace window
