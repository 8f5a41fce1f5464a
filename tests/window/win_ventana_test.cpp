// The main window as New builds it over Win32, read back through the
// system's own calls (GetWindowText, GetWindowRect, IsWindowVisible,
// IsWindowEnabled): every control of the control table, the tab order, Enter
// in Clave running the sample export to its end message, a close during the
// run, and a picture of each page. Needs a display (under Wine, an X server
// such as Xvfb). With QUENDRAL_SCREENSHOTS naming a folder, the pictures are
// written there as pagina1.bmp to pagina4.bmp.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Quendral/TBrisel.h"
#include "Quendral/ajustes.h"
#include "Quendral/carpeta.h"
#include "Quendral/textos.h"
#include "platform/files/wide.h"
#include "platform/tables/tables.h"
#include "platform/window/win_window.h"
#include "tests/support/muestra_esperada.h"
#include "tests/support/scripted_boxes.h"
#include "tests/support/tablewriter.h"
#include "tests/window/tabla_controles.h"
#include "tests/window/win_entorno.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedBoxes;
using window::Win32Window;
using window_test::Fila;
using window_test::kControles;
using window_test::Tipo;

const fs::path kMuestra = fs::path(QUENDRAL_TEST_DATA) / "dornavi-sample";

const wchar_t* ClaseDe(Tipo tipo) {
    switch (tipo) {
        case Tipo::Etiqueta:
        case Tipo::Enlace: return L"Static";
        case Tipo::Texto:
        case Tipo::Numero:
        case Tipo::Panel: return L"Edit";
        case Tipo::Boton: return L"Button";
        case Tipo::Pestanas: return L"SysTabControl32";
        case Tipo::Medidor: return L"msctls_progress32";
    }
    return L"";
}

std::wstring Clase(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

std::string Texto(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return files::Utf8(text);
}

// The place of a control in the client area, and in the coordinates it was
// defined in (relative to the tab control for a page's control).
window::Rect Lugar(HWND control, int pagina) {
    RECT area;
    GetWindowRect(control, &area);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&area), 2);
    const int col = pagina == 0 ? 0 : 10;
    const int fila = pagina == 0 ? 0 : 100;
    return {area.left - col, area.top - fila, area.right - area.left, area.bottom - area.top};
}

SIZE Ajustado(HWND control) {
    const std::wstring caption = files::Wide(Texto(control));
    HDC dc = GetDC(control);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    ReleaseDC(control, dc);
    return size;
}

// The client area as painted, rows of blue, green, red bytes, top row first.
struct Imagen {
    int ancho = 0;
    int alto = 0;
    std::vector<unsigned char> bgr;
    bool operator==(const Imagen&) const = default;
};

Imagen Captura(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client;
    GetClientRect(hwnd, &client);
    Imagen imagen{client.right, client.bottom, {}};
    HDC ventana = GetDCEx(hwnd, nullptr, DCX_CACHE);
    HDC memoria = CreateCompatibleDC(ventana);
    HBITMAP mapa = CreateCompatibleBitmap(ventana, imagen.ancho, imagen.alto);
    const HGDIOBJ antes = SelectObject(memoria, mapa);
    BitBlt(memoria, 0, 0, imagen.ancho, imagen.alto, ventana, 0, 0, SRCCOPY);
    SelectObject(memoria, antes);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), imagen.ancho, -imagen.alto, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const int fila = (imagen.ancho * 3 + 3) & ~3;
    imagen.bgr.resize(static_cast<std::size_t>(fila * imagen.alto));
    GetDIBits(memoria, mapa, 0, static_cast<UINT>(imagen.alto), imagen.bgr.data(), &info,
              DIB_RGB_COLORS);
    DeleteObject(mapa);
    DeleteDC(memoria);
    ReleaseDC(hwnd, ventana);
    return imagen;
}

void GuardarBmp(const fs::path& archivo, const Imagen& imagen) {
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), imagen.ancho, -imagen.alto, 1, 24, BI_RGB,
                          static_cast<DWORD>(imagen.bgr.size()), 0, 0, 0, 0};
    BITMAPFILEHEADER cabecera{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    cabecera.bfSize = cabecera.bfOffBits + info.biSizeImage;
    std::ofstream out(archivo, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&cabecera), sizeof cabecera);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(imagen.bgr.data()), std::streamsize(imagen.bgr.size()));
}

std::vector<std::string> Registros02(const fs::path& archivo) {
    std::ifstream in(archivo, std::ios::binary);
    std::vector<std::string> registros;
    for (std::string linea; std::getline(in, linea);) {
        if (linea.rfind("02", 0) == 0) registros.push_back(linea + "\n");
    }
    return registros;
}

// Steps run one per turn of the window's message loop, once the window is
// up; after the last one the window is closed unless a step closed it. A
// step that handles messages itself (a run) is not entered again meanwhile.
using Paso = std::function<void(Win32Window&)>;

struct Pasos {
    quendral::TBrisel* o = nullptr;
    std::vector<Paso> pasos;
    std::size_t siguiente = 0;
    bool enPaso = false;
};
Pasos pasosEnCurso;

void CALLBACK Turno(HWND, UINT, UINT_PTR id, DWORD) {
    auto* w = dynamic_cast<Win32Window*>(pasosEnCurso.o->oWnd);
    if (pasosEnCurso.enPaso) return;
    if (!w || pasosEnCurso.siguiente == pasosEnCurso.pasos.size()) {
        KillTimer(nullptr, id);
        if (w) w->Release();
        return;
    }
    pasosEnCurso.enPaso = true;
    pasosEnCurso.pasos[pasosEnCurso.siguiente++](*w);
    pasosEnCurso.enPaso = false;
}

void ConPasos(quendral::TBrisel& o, std::vector<Paso> pasos) {
    pasosEnCurso = {&o, std::move(pasos), 0, false};
    SetTimer(nullptr, 0, 0, &Turno);
    o.New();
}

// Calls what once, the first time the message loop turns while a run goes
// on ("Generar" disabled).
class DuranteLaCorrida {
public:
    explicit DuranteLaCorrida(std::function<void(Win32Window&)> what) {
        what_ = std::move(what);
        SetTimer(nullptr, 0, 0, &Turno);
    }

private:
    static void CALLBACK Turno(HWND, UINT, UINT_PTR id, DWORD) {
        auto* w = dynamic_cast<Win32Window*>(ventana_->oWnd);
        if (!w || w->Enabled("Analizar")) return;
        KillTimer(nullptr, id);
        what_(*w);
    }

public:
    static inline quendral::TBrisel* ventana_ = nullptr;

private:
    static inline std::function<void(Win32Window&)> what_;
};

class WinVentanaTest : public ::testing::Test {
protected:
    void SetUp() override {
        anterior_ = fs::current_path();
        fs::current_path(carpeta_.path());
        quendral::AjustesDelProceso();
        DuranteLaCorrida::ventana_ = &o_;
    }

    void TearDown() override {
        fs::current_path(anterior_);
        EXPECT_TRUE(window_test::Reportados().empty()) << window_test::Reportados().front();
        window_test::Reportados().clear();
    }

    fs::path salida() const { return fs::canonical(carpeta_.path()) / "altas.txt"; }

    // Inputs of a run over the sample copy, written to salida(); Enter in
    // Clave once it holds the key, handled as the message loop handles it.
    void EnterEnClave(Win32Window& w) const {
        w.SetText("Directorio", dornavi_.path().string());
        w.SetText("Destino", salida().string());
        const HWND clave = w.Control("Clave");
        SetWindowTextW(clave, L"");
        for (wchar_t c : std::wstring(L"1500100")) SendMessageW(clave, WM_CHAR, c, 0);
        SetFocus(clave);
        PostMessageW(clave, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        w.PROCESSMESSAGES();
    }

    testing_support::TempDir carpeta_;
    const testing_support::TempDir dornavi_ = tablewriter::copyFolder(kMuestra);
    fs::path anterior_;
    quendral::TBrisel o_;
    ScriptedBoxes boxes_;
};

TEST_F(WinVentanaTest, EveryControlOfTheTableReadBack) {
    ConPasos(o_, {[this](Win32Window& w) {
        RECT client;
        GetClientRect(w.Handle(), &client);
        EXPECT_EQ(client.right, 600);
        EXPECT_EQ(client.bottom, 345);
        EXPECT_EQ(Texto(w.Handle()), o_.CVERSION);
        for (const Fila& f : kControles) {
            SCOPED_TRACE(f.nombre);
            const HWND x = w.Control(f.nombre);
            EXPECT_EQ(GetParent(x), w.Handle());
            EXPECT_EQ(_wcsicmp(Clase(x).c_str(), ClaseDe(f.tipo)), 0);
            const SIZE fitted = Ajustado(x);
            EXPECT_EQ(Lugar(x, f.pagina), window_test::Esperada(f, fitted.cx, fitted.cy));
            if (f.texto) {
                EXPECT_EQ(Texto(x), f.texto);
            }
            const bool visible = f.pagina <= 1 && std::string(f.nombre) != "Detener";
            EXPECT_EQ(IsWindowVisible(x) != 0, visible);
            EXPECT_TRUE(IsWindowEnabled(x));
            EXPECT_EQ((GetWindowLongW(x, GWL_STYLE) & WS_TABSTOP) != 0, f.tabStop);
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(x, WM_GETFONT, 0, 0)), sizeof font, &font);
            EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
            EXPECT_EQ(font.lfUnderline != 0, f.tipo == Tipo::Enlace);
        }
        EXPECT_EQ(Texto(w.Control("Directorio")), quendral::CarpetaRegistrada());
        EXPECT_EQ(Texto(w.Control("Destino")),
                  files::Utf8(fs::current_path().wstring()) + "\\NominaInicial.txt");
        EXPECT_EQ(w.Text("E_Leame"), o_.CVERSION + std::string(quendral::cLeame));
        EXPECT_EQ(w.Text("E_Cambios"), quendral::cCambios);
        EXPECT_EQ(SendMessageW(w.Control("Progress"), PBM_GETPOS, 0, 0), 0);
        EXPECT_EQ(GetFocus(), w.Control("Directorio"));
    }});
}

// Tab walks the tab stops in the order of the table, Detener only while shown.
TEST_F(WinVentanaTest, TabOrder) {
    ConPasos(o_, {[](Win32Window& w) {
        const auto recorrido = [&w] {
            std::vector<std::string> nombres;
            HWND x = w.Control("Directorio");
            for (int i = 0; i < 10; ++i) {
                for (const Fila& f : kControles) {
                    if (w.Control(f.nombre) == x) nombres.push_back(f.nombre);
                }
                x = GetNextDlgTabItem(w.Handle(), x, FALSE);
            }
            return nombres;
        };
        const std::vector<std::string> sinDetener = {"Directorio", "B_Directorio", "Destino",
                                                     "B_Destino", "Clave", "Tab", "Analizar",
                                                     "Salir", "Directorio", "B_Directorio"};
        EXPECT_EQ(recorrido(), sinDetener);
        w.Show("Detener");
        const std::vector<std::string> conDetener = {"Directorio", "B_Directorio", "Destino",
                                                     "B_Destino", "Clave", "Tab", "Detener",
                                                     "Analizar", "Salir", "Directorio"};
        EXPECT_EQ(recorrido(), conDetener);
    }});
}

// Enter goes through the window's own message loop: the run goes to its end
// box, and the payroll file holds every employee of the sample.
TEST_F(WinVentanaTest, EnterInClaveRunsTheSampleExportToItsEndBox) {
    ConPasos(o_, {[this](Win32Window& w) {
                           EnterEnClave(w);
                           EXPECT_EQ(w.Text("Clave"), "1500100") << "the key reaches no box";
                           EXPECT_EQ(w.Page("Tab"), 3);
                           EXPECT_TRUE(IsWindowVisible(w.Control("Registros")));
                           EXPECT_FALSE(IsWindowVisible(w.Control("E_Leame")));
                           EXPECT_EQ(Texto(w.Control("Registros")), "Proceso terminado.");
                           EXPECT_TRUE(IsWindowEnabled(w.Control("Analizar")));
                           EXPECT_FALSE(IsWindowVisible(w.Control("Detener")));
                           EXPECT_EQ(SendMessageW(w.Control("Progress"), PBM_GETPOS, 0, 0), 100);
                       }});
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "Proceso terminado.");
    std::vector<std::string> esperados;
    for (const auto& e : muestra::Empleados()) esperados.push_back(muestra::Registro02(e));
    EXPECT_EQ(Registros02(salida()), esperados);
}

// The close box during a run: the window stays until the run has stopped
// after the employee in progress; no end message.
TEST_F(WinVentanaTest, TheCloseBoxDuringARunIsHeldUntilTheRunStops) {
    std::string procesados;
    bool seguia = false;
    const DuranteLaCorrida durante([&](Win32Window& w) {
        procesados = Texto(w.Control("Registros"));
        SendMessageW(w.Handle(), WM_CLOSE, 0, 0);
        seguia = IsWindow(w.Handle()) && w.Closing();
    });
    ConPasos(o_, {[this](Win32Window& w) { EnterEnClave(w); }});
    EXPECT_TRUE(seguia);
    EXPECT_TRUE(o_.lCancelar);
    EXPECT_TRUE(boxes_.shown.empty());
    ASSERT_FALSE(procesados.empty()) << "closed during the run";
    EXPECT_EQ(Registros02(salida()).size(), std::stoul(procesados)) << procesados;
    EXPECT_TRUE(tables::engine().OpenAliases().empty());
}

// Each page pictured after a run: each picture differs from the others,
// and is written out for a look when asked.
TEST_F(WinVentanaTest, PicturesOfTheFourPages) {
    std::vector<Imagen> imagenes;
    ConPasos(o_, {[this, &imagenes](Win32Window& w) {
                           EnterEnClave(w);
                           for (int pagina = 1; pagina <= 4; ++pagina) {
                               w.SetPage("Tab", pagina);
                               imagenes.push_back(Captura(w.Handle()));
                           }
                       }});
    ASSERT_EQ(imagenes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(imagenes[i].ancho, 600);
        for (std::size_t j = i + 1; j < 4; ++j) EXPECT_FALSE(imagenes[i] == imagenes[j]) << i << j;
    }
    if (const char* carpeta = std::getenv("QUENDRAL_SCREENSHOTS")) {
        for (std::size_t i = 0; i < 4; ++i) {
            GuardarBmp(fs::path(carpeta) / ("pagina" + std::to_string(i + 1) + ".bmp"), imagenes[i]);
        }
    }
}

}  // namespace
