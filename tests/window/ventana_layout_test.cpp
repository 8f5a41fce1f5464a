// The main window as New builds it, on a toolkit that records it: the
// window, every control of the control table with its kind, page, place,
// caption and settings, the pages, the Enter binding, the start values, the
// buttons' actions and the pickers. No window system is needed.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "Quendral/TBrisel.h"
#include "Quendral/textos.h"
#include "tests/support/scripted_boxes.h"
#include "tests/window/recording_toolkit.h"
#include "tests/window/carpeta_de_prueba.h"
#include "tests/window/scripted_pickers.h"
#include "tests/window/tabla_controles.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedBoxes;
using window_test::Definido;
using window_test::kControles;
using window_test::OpenedPicker;
using window_test::RecordingToolkit;
using window_test::RecordingWindow;
using window_test::ScriptedPickers;
using window_test::Tipo;

// Each test gets a fresh TBrisel, a toolkit that records what New defines, and scripted message
// boxes and pickers; ScriptedPickers installs itself on construction and removes itself on
// destruction, so the pickers answer only during the test. carpeta() and prefijo() come from
// CarpetaDePrueba.
class VentanaLayoutTest : public window_test::CarpetaDePrueba {
protected:
    // Builds and "shows" the window; the test reads it afterwards.
    RecordingWindow& Ventana() {
        // New returns only after the window's show has ended; afterwards oWnd must be cleared, and
        // mostrada keeps what the toolkit recorded for the test to read.
        o_.New();
        EXPECT_EQ(o_.oWnd, nullptr) << "New forgets the window it ran";
        return *toolkit_.mostrada;
    }

    // Builds the window and acts on it while it is shown, as the user does.
    void Mostrar(std::function<void(RecordingWindow&)> accion) {
        // The hook must be set before Ventana calls New, because it runs while New is showing the
        // window; the check below fails if oWnd is not yet pointing at the shown window.
        toolkit_.alMostrar = [this, accion = std::move(accion)](RecordingWindow& w) {
            EXPECT_EQ(o_.oWnd, &w);
            accion(w);
        };
        Ventana();
    }

    quendral::TBrisel o_;
    RecordingToolkit toolkit_;
    ScriptedBoxes boxes_;
    ScriptedPickers pickers_;
};

TEST_F(VentanaLayoutTest, TheWindowItsFontAndItsCentring) {
    RecordingWindow& w = Ventana();
    EXPECT_EQ(toolkit_.fuente, "MS Sans Serif 9");
    // The font must be chosen before the window is defined, not just at some point during New.
    EXPECT_TRUE(toolkit_.fuenteAntesDeLaVentana);
    EXPECT_EQ(w.nombre, "Main");
    EXPECT_EQ(w.titulo, o_.CVERSION);
    EXPECT_EQ(w.ancho, 600);
    EXPECT_EQ(w.alto, 345);
    EXPECT_TRUE(toolkit_.centradaAlMostrar);
}

// The order is asserted first, because the per-row checks below look controls up by name and would
// report misleading failures on a wrong table.
TEST_F(VentanaLayoutTest, EveryControlOfTheTableInOrderKindPlaceAndCaption) {
    RecordingWindow& w = Ventana();
    std::vector<std::string> definidos, tabla;
    for (const Definido& d : w.controles) definidos.push_back(d.nombre);
    for (const auto& f : kControles) tabla.push_back(f.nombre);
    ASSERT_EQ(definidos, tabla) << "order of creation";

    for (const auto& f : kControles) {
        SCOPED_TRACE(f.nombre);
        const Definido& d = w.Control(f.nombre);
        EXPECT_EQ(d.tipo, f.tipo);
        EXPECT_EQ(d.pagina, f.pagina);
        // The recorded caption's width comes from AnchoAjustado and the height from the fixed
        // kAltoAjustado, so fitted rows have deterministic places without a real font.
        EXPECT_EQ(d.lugar, window_test::Esperada(f, RecordingWindow::AnchoAjustado(d.texto),
                                                  RecordingWindow::kAltoAjustado));
        if (f.texto) {
            EXPECT_EQ(d.texto, f.texto);
        }
        EXPECT_EQ(d.alineacion, f.alineacion);
        // Only controls on the window and on the first page start visible; Detener stays hidden
        // until a run starts.
        EXPECT_EQ(w.Visible(f.nombre), f.pagina <= 1 && std::string(f.nombre) != "Detener");
        EXPECT_TRUE(w.Enabled(f.nombre));
    }
    EXPECT_EQ(w.Control("Clave").maxDigitos, 7);
    EXPECT_EQ(w.Number("Clave"), 0);
    EXPECT_EQ(w.Value("Progress"), 0);
    EXPECT_EQ(w.Range("Progress"), 100);
}

TEST_F(VentanaLayoutTest, PagesPanesAndLinks) {
    RecordingWindow& w = Ventana();
    EXPECT_EQ(w.paginas,
              (std::vector<std::string>{"Léame Primero", "Instrucciones", "Proceso", "Cambios"}));
    // Page 1 is the first tab, "Léame Primero", which the Qt test sees as tab index 0.
    EXPECT_EQ(w.Page("Tab"), 1);
    EXPECT_EQ(w.Text("E_Leame"), o_.CVERSION + std::string(quendral::cLeame));
    EXPECT_EQ(w.Text("E_Instrucciones"), quendral::cInstrucciones);
    EXPECT_EQ(w.Text("E_Cambios"), quendral::cCambios);

    const struct {
        const char* name;
        const quendral::Enlace& link;
    } links[] = {{"HYPERLINK1", quendral::oEnlaceSoporte}, {"HYPERLINK2", quendral::oEnlacePagina}};
    for (const auto& l : links) {
        const Definido& d = w.Control(l.name);
        EXPECT_EQ(d.texto, l.link.cTitulo) << l.name;
        EXPECT_EQ(d.direccion, l.link.cDireccion) << l.name;
        EXPECT_EQ(d.cursor, RecordingToolkit::kMano) << l.name;
        // This follows from the kAjustado column: 570 minus the width, plus the width.
        EXPECT_EQ(d.lugar.col + d.lugar.width, 570) << l.name << ": right edge at tab column 570";
    }
    EXPECT_EQ(quendral::oEnlaceSoporte.cDireccion.substr(0, 7), "mailto:");
}

TEST_F(VentanaLayoutTest, StartValuesOfTheInputs) {
    RecordingWindow& w = Ventana();
    // With no registry entry for the program, Directorio starts empty, while Destino defaults to
    // NominaInicial.txt in the test folder.
    EXPECT_EQ(w.Text("Directorio"), "") << "no App Paths value";
    EXPECT_EQ(w.Text("Destino"), (carpeta() / "NominaInicial.txt").string());
    EXPECT_EQ(w.Number("Clave"), 0);
}

TEST_F(VentanaLayoutTest, DirectorioStartsWithTheFolderOfTheRegisteredProgram) {
    // Builds a minimal Wine prefix: drive_c, a dosdevices link that maps C: to drive_c, and a
    // system.reg whose App Paths default value names the executable. Directorio must hold that
    // executable's folder as a host path.
    fs::create_directories(prefijo() / "drive_c");
    fs::create_directories(prefijo() / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefijo() / "dosdevices" / "c:");
    std::ofstream(prefijo() / "system.reg", std::ios::binary)
        << "WINE REGISTRY Version 2\n\n#arch=win64\n\n"
        << R"([Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Dornavi.exe])"
        << " 1598795600\n"
        << R"(@="C:\\Programas\\Dornavi\\DORNAVI.EXE")" << "\n";
    EXPECT_EQ(Ventana().Text("Directorio"), (prefijo() / "drive_c" / "Programas" / "Dornavi").string());
}

// Enter in the three input boxes clicks "Generar" while it is enabled; the
// click is seen by the run's first message (the empty folder is refused).
TEST_F(VentanaLayoutTest, EnterIsBoundOnTheInputBoxesAndClicksGenerarWhileEnabled) {
    // Mostrar is needed because the Enter binding only acts on a shown window. Directorio starts
    // empty, so when Enter clicks Generar the run's first message refuses the folder; an empty box
    // list therefore means no click happened.
    Mostrar([this](RecordingWindow& w) {
        std::vector<std::string> atados;
        for (const Definido& d : w.controles) {
            if (d.enter) atados.push_back(d.nombre);
        }
        ASSERT_EQ(atados, (std::vector<std::string>{"Directorio", "Destino", "Clave"}));
        for (const std::string& caja : atados) {
            SCOPED_TRACE(caja);
            for (bool habilitado : {false, true}) {
                // Clearing the list on every pass keeps each state's result separate from the
                // previous one.
                boxes_.shown.clear();
                habilitado ? w.Enable("Analizar") : w.Disable("Analizar");
                w.Control(caja).enter();
                EXPECT_EQ(boxes_.shown.empty(), !habilitado);
            }
        }
    });
}

TEST_F(VentanaLayoutTest, DetenerSalirAndAHeldCloseAct) {
    Mostrar([this](RecordingWindow& w) {
        // lCancelar is reset before each action, so each check sees only the flag set by that
        // action.
        o_.lCancelar = false;
        w.Click("Detener");
        EXPECT_TRUE(o_.lCancelar);
        o_.lCancelar = false;
        // A close held during a run only sets lCancelar and leaves the window alive; only Salir
        // frees the window.
        ASSERT_TRUE(w.alCerrarRetenido);
        w.alCerrarRetenido();
        EXPECT_TRUE(o_.lCancelar) << "a close held during a run asks the run to stop";
        EXPECT_FALSE(w.liberada);
        w.Click("Salir");
        EXPECT_TRUE(w.liberada);
    });
}

TEST_F(VentanaLayoutTest, FolderPickerAnsweredOrCancelled) {
    const struct {
        const char* answer;
        const char* after;
    } cases[] = {{"/datos/Dornavi", "/datos/Dornavi"}, {"", "/inicio"}, {"   ", "/inicio"}};
    Mostrar([this, &cases](RecordingWindow& w) {
        for (const auto& c : cases) {
            // Directorio is reset before every case, so each of the three pickers must open at
            // "/inicio".
            w.SetText("Directorio", "/inicio");
            pickers_.answers = {c.answer};
            w.Click("B_Directorio");
            EXPECT_EQ(w.Text("Directorio"), c.after) << '"' << c.answer << '"';
        }
    });
    ASSERT_EQ(pickers_.opened.size(), 3u);
    for (const OpenedPicker& p : pickers_.opened) {
        EXPECT_EQ(p.kind, OpenedPicker::Kind::Folder);
        EXPECT_EQ(p.title, "Seleccione la carpeta donde se encuentra el Módulo de Dornavi");
        EXPECT_EQ(p.initialFolder, "/inicio");
    }
}

TEST_F(VentanaLayoutTest, SaveFilePickerAnsweredOrCancelled) {
    const struct {
        const char* answer;
        const char* after;
    } cases[] = {{"/datos/altas", "/datos/altas"}, {"", "/datos/altas"}};
    Mostrar([this, &cases](RecordingWindow& w) {
        w.SetText("Destino", "/otro/lugar.txt");
        for (const auto& c : cases) {
            pickers_.answers = {c.answer};
            w.Click("B_Destino");
            EXPECT_EQ(w.Text("Destino"), c.after) << '"' << c.answer << '"';
        }
    });
    ASSERT_EQ(pickers_.opened.size(), 2u);
    for (const OpenedPicker& p : pickers_.opened) {
        EXPECT_EQ(p.kind, OpenedPicker::Kind::SaveFile);
        EXPECT_EQ(p.title, "Seleccione el nombre del archivo para las altas");
        // Every save picker opens with an empty initial folder and keeps the current folder, with
        // exactly two filters in this order.
        EXPECT_EQ(p.initialFolder, "") << "the start folder does not depend on Destino";
        EXPECT_TRUE(p.keepCurrentFolder);
        ASSERT_EQ(p.filters.size(), 2u);
        EXPECT_EQ(p.filters[0].name, "Archivos de texto");
        EXPECT_EQ(p.filters[0].pattern, "*.txt");
        EXPECT_EQ(p.filters[1].name, "Todos");
        EXPECT_EQ(p.filters[1].pattern, "*.*");
    }
}

}  // namespace
