// The main window: its controls, its pages and the actions of its buttons,
// and the two pickers behind the "..." buttons.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Quendral/TBrisel.h"
#include "Quendral/carpeta.h"
#include "Quendral/errores.h"
#include "Quendral/formato.h"
#include "Quendral/rutas.h"
#include "Quendral/textos.h"
#include "platform/window/pickers.h"
#include "platform/window/toolkit.h"

namespace quendral {
namespace {

using window::Align;
using window::Window;

// Enter in an input box clicks "Generar" while it is enabled; during a run
// (disabled) the key is still consumed and nothing happens.
void AtarEnter(Window& oVentana, std::string_view cControl) {
    oVentana.BindEnter(cControl, [&oVentana] {
        if (oVentana.Enabled("Analizar")) oVentana.Click("Analizar");
    });
}

void DefinirEntradas(Window& oVentana, TBrisel& oBrisel, const std::string& cCarpeta) {
    oVentana.DefineLabel("L_Directorio", 10, 12, "Ubicación del Módulo de Dornavi:");
    oVentana.DefineTextBox("Directorio", 235, 10, 335, 19, cCarpeta);
    AtarEnter(oVentana, "Directorio");
    oVentana.DefineButton("B_Directorio", 575, 10, 15, 19, "...",
                          [&oBrisel] { oBrisel.SeleccionarDirectorio(); }, window::Visibility::Shown);
    oVentana.DefineLabel("L_Destino", 10, 42, "Archivo Destino:");
    oVentana.DefineTextBox("Destino", 100, 40, 470, 19, DestinoPredeterminado());
    AtarEnter(oVentana, "Destino");
    oVentana.DefineButton("B_Destino", 575, 40, 15, 19, "...",
                          [&oBrisel] { oBrisel.SeleccionarArchivo(); }, window::Visibility::Shown);
    oVentana.DefineLabel("L_Clave", 10, 72, "Clave de la Institución Pública:");
    oVentana.DefineNumericBox("Clave", 160, 70, 60, 19, 0, 7);
    AtarEnter(oVentana, "Clave");
}

// A link under a page's pane, its right edge at column 570 like the pane's,
// whatever the length of its caption.
void DefinirEnlace(Window& oVentana, std::string_view cNombre, const Enlace& oEnlace) {
    oVentana.DefineHyperlink(cNombre, 10, 170, std::string(oEnlace.cTitulo),
                             std::string(oEnlace.cDireccion));
    oVentana.SetCursor(cNombre, window::CURSORHAND());
    oVentana.SetCol(cNombre, 570 - oVentana.Place(cNombre).width);
}

// Page "Proceso": what a run shows while it goes on.
void DefinirProceso(Window& oVentana) {
    oVentana.DefineLabel("L_Institucion", 10, 30, "Institución Pública:");
    oVentana.DefineLabel("Institucion", 110, 30, 460, 19, "", Align::Left);
    oVentana.DefineLabel("L_Periodo", 10, 50, "Período de la información:");
    oVentana.DefineLabel("Periodo", 140, 50, 430, 19, "", Align::Left);
    // Four columns of times, each a caption over its value.
    const struct {
        const char* cNombre;
        const char* cTitulo;
        int nCol;
    } aTiempos[] = {{"Inicio", "Hora de inicio", 10},
                    {"Tiempo", "Tiempo transcurrido", 150},
                    {"Faltante", "Tiempo faltante estimado", 290},
                    {"Final", "Hora de término", 430}};
    for (const auto& t : aTiempos) {
        oVentana.DefineLabel(std::string("L_") + t.cNombre, t.nCol, 80, 140, 19, t.cTitulo,
                             Align::Center);
        oVentana.DefineLabel(t.cNombre, t.nCol, 100, 140, 19, "", Align::Center);
    }
    oVentana.DefineProgressMeter("Progress", 10, 130, 560, 19);
    oVentana.DefineLabel("Registros", 10, 155, 300, 19, "", Align::Left);
    oVentana.DefineLabel("Total", 420, 155, 150, 19, "", Align::Right);
}

void DefinirPaginas(Window& oVentana, const TBrisel& oBrisel) {
    oVentana.DefineTab("Tab", 10, 100, 580, 200);
    oVentana.OpenPage("Léame Primero");
    oVentana.DefinePane("E_Leame", 10, 30, 560, 130, oBrisel.CVERSION + std::string(cLeame));
    DefinirEnlace(oVentana, "HYPERLINK1", oEnlaceSoporte);
    oVentana.ClosePage();
    oVentana.OpenPage("Instrucciones");
    oVentana.DefinePane("E_Instrucciones", 10, 30, 560, 160, std::string(cInstrucciones));
    oVentana.ClosePage();
    oVentana.OpenPage("Proceso");
    DefinirProceso(oVentana);
    oVentana.ClosePage();
    oVentana.OpenPage("Cambios");
    oVentana.DefinePane("E_Cambios", 10, 30, 560, 130, std::string(cCambios));
    DefinirEnlace(oVentana, "HYPERLINK2", oEnlacePagina);
    oVentana.ClosePage();
}

// "Generar" runs the export inside its action; closing the window meanwhile
// (Salir, the close box, Alt+F4) waits for the run, which is asked to stop
// as "Detener" asks it.
void DefinirBotones(Window& oVentana, TBrisel& oBrisel) {
    oVentana.DefineButton("Detener", 10, 310, 70, 25, "Detener",
                          [&oBrisel] { oBrisel.lCancelar = true; }, window::Visibility::Hidden);
    oVentana.DefineButton("Analizar", 420, 310, 70, 25, "Generar", [&oVentana, &oBrisel] {
        oVentana.RunHoldingClose([&oBrisel] { oBrisel.Procesa(); });
    }, window::Visibility::Shown);
    oVentana.DefineButton("Salir", 520, 310, 70, 25, "Salir", [&oVentana] { oVentana.Release(); },
                          window::Visibility::Shown);
    oVentana.OnHeldClose([&oBrisel] { oBrisel.lCancelar = true; });
}

}  // namespace

void TBrisel::New() {
    Rutina rutina("TBRISEL:NEW");
    window::Toolkit& oJuego = window::toolkit();
    oJuego.SetDefaultFont("MS Sans Serif", 9);
    const std::string cCarpeta = CarpetaRegistrada();
    std::unique_ptr<Window> oVentana = oJuego.NewWindow("Main", CVERSION, 600, 345);
    oWnd = oVentana.get();
    DefinirEntradas(*oVentana, *this, cCarpeta);
    DefinirPaginas(*oVentana, *this);
    DefinirBotones(*oVentana, *this);
    oVentana->Center();
    oJuego.ActivateAndWait(std::move(oVentana));
    oWnd = nullptr;
}

void TBrisel::SeleccionarDirectorio() {
    Rutina rutina("TBRISEL:SELECCIONARDIRECTORIO");
    const std::string cCarpeta = window::GETFOLDER(
        "Seleccione la carpeta donde se encuentra el Módulo de Dornavi", oWnd->Text("Directorio"));
    if (!EMPTY(cCarpeta)) oWnd->SetText("Directorio", cCarpeta);
}

void TBrisel::SeleccionarArchivo() {
    Rutina rutina("TBRISEL:SELECCIONARARCHIVO");
    const std::string cArchivo =
        window::PUTFILE({{"Archivos de texto", "*.txt"}, {"Todos", "*.*"}},
                        "Seleccione el nombre del archivo para las altas", "", true);
    if (!EMPTY(cArchivo)) oWnd->SetText("Destino", cArchivo);
}

}  // namespace quendral
