// The window toolkit over Win32, read back through the system's own calls:
// the frame, the controls by kind with their classes, styles and fonts, the
// pages, the numeric box, the Enter binding, the meter, buttons, closing, and
// exceptions kept from crossing a window procedure. Needs a display (under
// Wine, an X server such as Xvfb).

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/wide.h"
#include "platform/window/pacing.h"
#include "platform/window/toolkit.h"
#include "platform/window/win_window.h"
#include "tests/window/win_entorno.h"

namespace {

using window::Win32Window;

using window_test::Reportados;

// Reads the window class name into a 64-character buffer. GetClassNameW cuts a longer name to fit,
// so only short class names compare reliably.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// Returns the caption as UTF-8, read through a 256-character buffer, so a caption longer than 255
// characters comes back cut. The tests here only read short captions.
std::string TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return files::Utf8(text);
}

// Asks the control for its font with WM_GETFONT and describes it as a LOGFONTW, so tests can check
// its face, height and underline.
LOGFONTW FontOf(HWND hwnd) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// Converts the control's screen rectangle into its parent's client coordinates; passing the RECT
// as two POINTs maps both corners in one call. For Panel, defined at 10,30 on the tab at 10,100,
// the result starts at 20,130, as the cases below expect.
RECT ClientRectOf(HWND control) {
    RECT area;
    GetWindowRect(control, &area);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// Puts the text on the clipboard as CF_UNICODETEXT, copying the terminating null too. After
// SetClipboardData the system owns the memory, so it is not freed here. An ASSERT failure returns
// only from this helper, and the calling test keeps running.
void PutOnClipboard(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
}

// Holds the given keys down in this thread's keyboard state for the life of
// the object.
class HeldKeys {
public:
    // Copies the current 256-byte state, sets the high bit (0x80, down) for each listed key, then
    // installs the result. Key-state queries in this thread then report those keys as held.
    explicit HeldKeys(std::initializer_list<int> keys) {
        GetKeyboardState(before_);
        BYTE state[256];
        std::copy(before_, before_ + 256, state);
        for (int key : keys) state[key] = 0x80;
        SetKeyboardState(state);
    }
    // Restores the whole saved state, including keys the test never touched.
    ~HeldKeys() { SetKeyboardState(before_); }

private:
    // Keyboard state as it was at construction, one byte per virtual-key code.
    BYTE before_[256];
};

// Each test gets a fresh 600 by 345 window of class Main. The default font is set first, before
// the window and any of its controls exist.
class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window::toolkit().SetDefaultFont("MS Sans Serif", 9);
        // owned_ keeps the window alive. w_ is the same object seen as its Win32 type, for Handle
        // and Control.
        owned_ = window::toolkit().NewWindow("Main", "Título de prueba", 600, 345);
        w_ = dynamic_cast<Win32Window*>(owned_.get());
        // A fatal failure in SetUp skips the test body, so no test dereferences a null w_.
        ASSERT_NE(w_, nullptr);
    }

    void TearDown() override {
        // The window is destroyed before the error list is checked, so anything reported while it
        // closes is caught too. front() is streamed only when the expectation fails, that is when
        // the list is not empty. Clearing the list keeps one test's report from failing the next.
        owned_.reset();
        EXPECT_TRUE(Reportados().empty()) << Reportados().front();
        Reportados().clear();
    }

    // A window with a control of every kind: four on the window, then a
    // tab control with two pages.
    void DefineEveryKind() {
        // No size is given here: labels are fitted to their caption, as PlacesAndFittedSizes
        // checks.
        w_->DefineLabel("L_Caja", 10, 12, "Ubicación del Módulo:");
        w_->DefineTextBox("Caja", 235, 10, 335, 19, "C:\\Datos   ");
        // The limit of 7 given here is what EM_GETLIMITTEXT reports and where typing an eighth
        // digit stops.
        w_->DefineNumericBox("Clave", 160, 70, 60, 19, 0, 7);
        w_->DefineButton("Boton", 420, 310, 70, 25, "Generar", [this] { ++clicks_; },
                         window::Visibility::Shown);
        // Controls between OpenPage and ClosePage belong to that page and are placed relative to
        // this tab control at 10,100.
        w_->DefineTab("Tab", 10, 100, 580, 200);
        w_->OpenPage("Léame Primero");
        w_->DefinePane("Panel", 10, 30, 560, 130, "uno\ndos");
        w_->DefineHyperlink("Enlace", 10, 170, "Escríbanos", "mailto:nadie@example.com");
        w_->ClosePage();
        w_->OpenPage("Proceso");
        w_->DefineLabel("Estado", 110, 30, 460, 19, "", window::Align::Right);
        w_->DefineProgressMeter("Progress", 10, 130, 560, 19);
        w_->ClosePage();
    }

    // Activates the window, then handles the queued messages, so tests read state only after the
    // system has acted on them.
    void Shown() {
        w_->Activate();
        w_->PROCESSMESSAGES();
    }

    // Reset in TearDown, or handed to the toolkit in the ActivateAndWait test.
    std::unique_ptr<window::Window> owned_;
    Win32Window* w_ = nullptr;
    // Counted by Boton's action; tests compare it to show whether a click ran the action.
    int clicks_ = 0;
};

TEST_F(Win32WindowTest, FixedFrameWithTheClientAreaAskedForCentredOnTheScreen) {
    const HWND hwnd = w_->Handle();
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 345);
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "no sizing border";
    EXPECT_EQ(ClassOf(hwnd), L"Main");
    EXPECT_EQ(TextOf(hwnd), "Título de prueba");
    // The class brush is the button-face system colour, which Win32 stores as the colour index
    // plus one.
    EXPECT_EQ(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND), ULONG_PTR{COLOR_BTNFACE + 1});

    w_->Center();
    RECT outer;
    GetWindowRect(hwnd, &outer);
    // The centre of the outer frame must lie within one pixel of the screen centre, which allows
    // for halving odd sizes.
    EXPECT_LE(std::abs((outer.left + outer.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "centring does not show the window";
}

TEST_F(Win32WindowTest, EachKindIsItsSystemControlWithItsStylesAndTheDefaultFont) {
    DefineEveryKind();
    // Every bit in styles must be set and no bit in without may be. So one table covers both
    // present and absent bits, and 0 means no requirement.
    const struct {
        const char* name;
        const wchar_t* windowClass;
        LONG styles;     // all of them set
        LONG without;    // none of them set
        bool underline;
    } cases[] = {
        {"L_Caja", L"Static", SS_LEFT, WS_TABSTOP | SS_NOTIFY, false},
        {"Caja", L"Edit", WS_TABSTOP | ES_AUTOHSCROLL, ES_NUMBER | ES_MULTILINE, false},
        {"Clave", L"Edit", WS_TABSTOP | ES_NUMBER | ES_RIGHT, ES_MULTILINE, false},
        {"Boton", L"Button", WS_TABSTOP, 0, false},
        {"Tab", L"SysTabControl32", WS_TABSTOP, 0, false},
        {"Panel", L"Edit", ES_MULTILINE | ES_READONLY | WS_VSCROLL, WS_TABSTOP | WS_HSCROLL | ES_AUTOHSCROLL, false},
        {"Enlace", L"Static", SS_NOTIFY, WS_TABSTOP, true},
        {"Estado", L"Static", SS_RIGHT, WS_TABSTOP, false},
        {"Progress", L"msctls_progress32", 0, WS_TABSTOP, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND control = w_->Control(c.name);
        // Compared ignoring case, as Win32 treats class names.
        EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), c.windowClass), 0);
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        EXPECT_EQ(style & c.styles, c.styles);
        EXPECT_EQ(style & c.without, 0);
        const LOGFONTW font = FontOf(control);
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
        // Worked: MulDiv(9, 96, 72) is 12, so a 9-point font has lfHeight -12. The negative sign
        // asks for character height rather than cell height.
        EXPECT_EQ(font.lfHeight, -MulDiv(9, 96, 72)) << "9 points on a 96-dpi screen";
        EXPECT_EQ(font.lfUnderline != 0, c.underline);
    }
    EXPECT_EQ(SendMessageW(w_->Control("Clave"), EM_GETLIMITTEXT, 0, 0), 7);
    EXPECT_EQ(w_->Text("Caja"), "C:\\Datos") << "trailing blanks dropped";
    EXPECT_EQ(TextOf(w_->Control("Panel")), "uno\r\ndos") << "lines end in CR LF in the pane";
    EXPECT_EQ(w_->Text("Panel"), "uno\ndos");
}

// Labels and links sized to their caption; page controls relative to the
// tab control.
TEST_F(Win32WindowTest, PlacesAndFittedSizes) {
    DefineEveryKind();
    // Measures the caption in the control's own font, which is the size a fitted label or link
    // should take.
    const auto fitted = [](HWND control) {
        const std::wstring caption = files::Wide(TextOf(control));
        HDC dc = GetDC(control);
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE size;
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        ReleaseDC(control, dc);
        return size;
    };
    const SIZE label = fitted(w_->Control("L_Caja"));
    const SIZE link = fitted(w_->Control("Enlace"));
    EXPECT_GT(label.cx, 0);
    // client is the rectangle in window coordinates, and place is what Place reports in the
    // coordinates the control was defined in. Worked for Progress: it is defined at 10,130 with
    // size 560 by 19 on the tab at 10,100, so its client rectangle is 20,230 to 580,249.
    const struct {
        const char* name;
        RECT client;
        window::Rect place;
    } cases[] = {
        {"L_Caja", {10, 12, 10 + label.cx, 12 + label.cy}, {10, 12, label.cx, label.cy}},
        {"Clave", {160, 70, 220, 89}, {160, 70, 60, 19}},
        {"Panel", {20, 130, 580, 260}, {10, 30, 560, 130}},
        {"Enlace", {20, 270, 20 + link.cx, 270 + link.cy}, {10, 170, link.cx, link.cy}},
        {"Progress", {20, 230, 580, 249}, {10, 130, 560, 19}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT r = ClientRectOf(w_->Control(c.name));
        EXPECT_EQ(r.left, c.client.left);
        EXPECT_EQ(r.top, c.client.top);
        EXPECT_EQ(r.right, c.client.right);
        EXPECT_EQ(r.bottom, c.client.bottom);
        EXPECT_EQ(w_->Place(c.name), c.place);
    }
    // Moves the link so its right edge sits at page column 570. With the tab at column 10, that
    // edge is 580 in the window, and the row stays at 170.
    w_->SetCol("Enlace", 570 - w_->Place("Enlace").width);
    EXPECT_EQ(ClientRectOf(w_->Control("Enlace")).right, 10 + 570);
    EXPECT_EQ(w_->Place("Enlace").row, 170);
}

TEST_F(Win32WindowTest, PageControlsShowWithTheirPageWhoeverSelectsIt) {
    DefineEveryKind();
    Shown();
    const auto visible = [this](const char* name) { return IsWindowVisible(w_->Control(name)) != 0; };
    EXPECT_EQ(w_->Page("Tab"), 1);
    EXPECT_TRUE(visible("Panel"));
    EXPECT_TRUE(visible("Enlace"));
    EXPECT_FALSE(visible("Estado"));
    EXPECT_FALSE(visible("Progress"));

    w_->SetPage("Tab", 2);  // the program: no notification from the control
    EXPECT_FALSE(visible("Panel"));
    EXPECT_TRUE(visible("Estado"));
    EXPECT_TRUE(w_->Visible("Progress"));
    w_->SetPage("Tab", 3);
    EXPECT_EQ(w_->Page("Tab"), 2) << "a page it does not have changes nothing";

    // The user: a click on the first page's tab.
    const HWND tab = w_->Control("Tab");
    RECT item;
    SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    // Presses and releases at the middle of the first tab's rectangle, sent straight to the tab
    // control as a mouse click would be.
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tab, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(w_->Page("Tab"), 1);
    EXPECT_TRUE(visible("Panel"));
    EXPECT_FALSE(visible("Estado"));

    // Hidden on request stays hidden when its page comes back.
    w_->Hide("Progress");
    // Bringing page 2 back shows Estado, but Progress must stay hidden as Hide asked.
    w_->SetPage("Tab", 2);
    EXPECT_FALSE(visible("Progress"));
    EXPECT_TRUE(visible("Estado"));
}

TEST_F(Win32WindowTest, NumericBoxTakesDigitsOnlyUpToItsLimit) {
    DefineEveryKind();
    Shown();
    const HWND clave = w_->Control("Clave");
    // Sends each character as WM_CHAR, as typing would, so the box's own filtering decides what
    // stays.
    const auto type = [clave](const std::wstring& keys) {
        for (wchar_t c : keys) SendMessageW(clave, WM_CHAR, c, 0);
    };
    // Worked: the pasted text 'CLAVE: 15-001' keeps only the digits 15001. The nine digits of
    // '1-2-3-4-5-6-7-8-9' stop at the limit, giving 1234567. Leading zeros stay in the text but
    // not in Number, so 0001234 gives 1234, and an empty box gives 0.
    const struct {
        const char* what;
        std::function<void()> act;
        const char* text;
        std::int64_t number;
    } cases[] = {
        {"typed", [&] { type(L"0001234"); }, "0001234", 1234},
        {"eighth digit", [&] { type(L"98765432"); }, "9876543", 9876543},
        {"letters", [&] { type(L"A1b2"); }, "12", 12},
        {"paste", [&] { PutOnClipboard(w_->Handle(), L"CLAVE: 15-001"); SendMessageW(clave, WM_PASTE, 0, 0); }, "15001", 15001},
        {"long paste", [&] { PutOnClipboard(w_->Handle(), L"1-2-3-4-5-6-7-8-9"); SendMessageW(clave, WM_PASTE, 0, 0); }, "1234567", 1234567},
        {"empty", [] {}, "", 0},
    };
    for (const auto& c : cases) {
        // Clearing with SetWindowTextW, without typing, starts each case from an empty box.
        SetWindowTextW(clave, L"");
        c.act();
        EXPECT_EQ(w_->Text("Clave"), c.text) << c.what;
        EXPECT_EQ(w_->Number("Clave"), c.number) << c.what;
    }
    EXPECT_EQ(GetWindowLongW(clave, GWL_STYLE) & ES_RIGHT, ES_RIGHT);
}

// Enter reaches the binding through the message loop, before the dialog
// keys, and only without Shift, Ctrl or Alt.
TEST_F(Win32WindowTest, EnterBindingTakesPlainEnterOnTheBoundBoxOnly) {
    DefineEveryKind();
    int runs = 0;
    // Only Caja is bound, which leaves Clave as the unbound box in the last case.
    w_->BindEnter("Caja", [&runs] { ++runs; });
    Shown();
    const struct {
        const char* what;
        const char* control;
        UINT message;
        std::vector<int> held;
        int runs;
    } cases[] = {
        {"plain Enter", "Caja", WM_KEYDOWN, {}, 1},
        {"Shift+Enter", "Caja", WM_KEYDOWN, {VK_SHIFT}, 0},
        {"Ctrl+Enter", "Caja", WM_KEYDOWN, {VK_CONTROL}, 0},
        {"Alt+Enter", "Caja", WM_SYSKEYDOWN, {VK_MENU}, 0},
        {"Enter on an unbound box", "Clave", WM_KEYDOWN, {}, 0},
    };
    for (const auto& c : cases) {
        runs = 0;
        SetWindowTextW(w_->Control(c.control), L"");
        {
            // Keys are held only inside this block, so HeldKeys restores the keyboard state before
            // the next case runs.
            std::unique_ptr<HeldKeys> held;
            // Only the first listed key is held; each case lists at most one.
            if (!c.held.empty()) held = std::make_unique<HeldKeys>(std::initializer_list<int>{c.held[0]});
            SetFocus(w_->Control(c.control));
            // Posted rather than sent, so the key goes through the window's message loop, where
            // the binding is expected to act. Alt+Enter arrives as WM_SYSKEYDOWN, as the system
            // sends it.
            PostMessageW(w_->Control(c.control), c.message, VK_RETURN, 0x001C0001);
            w_->PROCESSMESSAGES();
        }
        EXPECT_EQ(runs, c.runs) << c.what;
        EXPECT_EQ(w_->Text(c.control), "") << c.what << ": no character reaches the box";
        EXPECT_TRUE(IsWindow(w_->Handle())) << c.what;
    }
    EXPECT_EQ(clicks_, 0) << "Enter clicks no button of its own";
}

TEST_F(Win32WindowTest, MeterShowsTheWholePercentageOfItsValueInItsRange) {
    DefineEveryKind();
    const HWND meter = w_->Control("Progress");
    // Before any SetRange, the range is 100 and the bar sits at 0.
    EXPECT_EQ(w_->Range("Progress"), 100);
    EXPECT_EQ(SendMessageW(meter, PBM_GETPOS, 0, 0), 0);
    const struct {
        std::int64_t value, range;
        int percent;
    } cases[] = {{0, 0, 0}, {5, 4, 100}, {1, 3, 33}, {2, 3, 66}, {-5, 10, 0}, {7, 0, 0}, {4436, 4436, 100}};
    for (const auto& c : cases) {
        w_->SetRange("Progress", c.range);
        w_->SetValue("Progress", c.value);
        EXPECT_EQ(SendMessageW(meter, PBM_GETPOS, 0, 0), c.percent) << c.value << "/" << c.range;
        EXPECT_EQ(w_->Range("Progress"), c.range);
        EXPECT_EQ(w_->Value("Progress"), c.value);
    }
}

TEST_F(Win32WindowTest, ButtonsRunTheirActionOnceAndNotWhileDisabled) {
    DefineEveryKind();
    int inner = 0;
    // The action clicks its own button. The inner click must be ignored, so inner ends at 1
    // instead of recursing.
    w_->DefineButton("Otra", 520, 310, 70, 25, "Salir", [&] { ++inner; w_->Click("Otra"); },
                     window::Visibility::Hidden);
    EXPECT_FALSE(w_->Visible("Otra"));
    // A hidden button still runs its action when the program clicks it.
    w_->Click("Otra");
    EXPECT_EQ(inner, 1) << "a click during its own action is ignored";
    w_->Click("Boton");
    EXPECT_EQ(clicks_, 1);
    w_->Disable("Boton");
    EXPECT_FALSE(w_->Enabled("Boton"));
    w_->Click("Boton");
    EXPECT_EQ(clicks_, 1);
    w_->Enable("Boton");
    // BM_CLICK makes the system button click itself, the path a user's click takes.
    SendMessageW(w_->Control("Boton"), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks_, 2) << "the button's own click";
}

TEST_F(Win32WindowTest, CloseWhenIdleDestroysAtOnce) {
    const HWND hwnd = w_->Handle();
    // With no action running, WM_CLOSE destroys the window at once, and the wrapper's handle
    // becomes null.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(w_->Handle(), nullptr);
}

TEST_F(Win32WindowTest, CloseDuringALongActionIsHeldUntilItReturns) {
    const HWND hwnd = w_->Handle();
    int told = 0;
    w_->OnHeldClose([&told] { ++told; });
    // Inside RunHoldingClose, WM_CLOSE only marks the window as closing. After the action returns,
    // the held close calls the OnHeldClose callback once and the window is destroyed.
    w_->RunHoldingClose([&] {
        w_->Release();
        SendMessageW(hwnd, WM_CLOSE, 0, 0);  // the close box
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_TRUE(w_->Closing());
    });
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Win32WindowTest, LinkShowsTheHandCursor) {
    DefineEveryKind();
    // IDC_HAND is a shared system cursor, so each load returns the same handle and the two can be
    // compared.
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    EXPECT_EQ(window::toolkit().HandCursor(), reinterpret_cast<window::Cursor>(hand));
    w_->SetCursor("Enlace", window::toolkit().HandCursor());
    const HWND link = w_->Control("Enlace");
    // For the link, WM_SETCURSOR returns TRUE after setting the hand cursor. For Estado, which has
    // no cursor set, it returns FALSE.
    EXPECT_TRUE(SendMessageW(w_->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_FALSE(SendMessageW(w_->Handle(), WM_SETCURSOR,
                              reinterpret_cast<WPARAM>(w_->Control("Estado")),
                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
}

TEST_F(Win32WindowTest, TheFocusComesBackToItsControlWithTheWindow) {
    DefineEveryKind();
    Shown();
    SetFocus(w_->Control("Clave"));
    // Activation messages are sent directly. Deactivating while Clave has the focus lets
    // reactivation give it back, even after the focus was cleared.
    SendMessageW(w_->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(nullptr);
    SendMessageW(w_->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), w_->Control("Clave"));
    SendMessageW(w_->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    // Clave is disabled while the window is inactive, so the remembered control can no longer take
    // the focus.
    w_->Disable("Clave");
    SendMessageW(w_->Handle(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(GetFocus(), w_->Control("Caja")) << "a disabled control gives way to the first tab stop";
}

TEST_F(Win32WindowTest, ActivateAndWaitFocusesTheFirstTabStopAndEndsWithTheWindow) {
    DefineEveryKind();
    // These are static because the timer callback is a captureless lambda converted to a TIMERPROC
    // and cannot capture locals.
    static HWND focused;
    static Win32Window* running;
    focused = nullptr;
    running = w_;
    // A zero-period thread timer fires from inside ActivateAndWait's message loop. It kills
    // itself, records the focus, and calls Release, after which ActivateAndWait is expected to
    // return.
    SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        focused = GetFocus();
        running->Release();
    });
    const HWND caja = w_->Control("Caja");
    // The window goes to the toolkit together with its ownership, and w_ is not used after the
    // call.
    window::toolkit().ActivateAndWait(std::move(owned_));
    EXPECT_EQ(focused, caja);
}

// The error hook of the application gets what an action throws; nothing
// crosses the window procedure.
TEST_F(Win32WindowTest, AnExceptionOfAnActionGoesToTheErrorHook) {
    w_->DefineButton("B", 10, 10, 50, 20, "B", [] { throw std::runtime_error("falla"); },
                     window::Visibility::Shown);
    // The thrown runtime_error goes to the application's error hook, so Reportados holds 'falla'
    // and the window survives.
    w_->Click("B");
    EXPECT_TRUE(IsWindow(w_->Handle()));
    EXPECT_EQ(Reportados(), std::vector<std::string>{"falla"});
    // Cleared here so the empty check in TearDown passes.
    Reportados().clear();
}

TEST(RepaintSchedule, OnePassPerIntervalAtMost) {
    using namespace std::chrono_literals;
    // A fixed epoch, rather than the real clock, makes every step deterministic.
    const window::RepaintSchedule::Clock::time_point t0{};
    window::RepaintSchedule schedule;
    const struct {
        std::chrono::milliseconds at;
        bool pass;
    } steps[] = {{0ms, true}, {1ms, false}, {39ms, false}, {40ms, true}, {41ms, false},
                 {79ms, false}, {200ms, true}, {239ms, false}, {240ms, true}};
    for (const auto& s : steps) {
        EXPECT_EQ(schedule.TakePass(t0 + s.at), s.pass) << s.at.count() << " ms";
    }
}

}  // namespace
