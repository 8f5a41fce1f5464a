// The main window as New builds it: every control of the control table, the
// tab order, the Enter binding, the pickers, closing (also during a run),
// and a picture of each page. Runs go through the real export run on a copy
// of the sample Dornavi folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Quendral/TBrisel.h"
#include "Quendral/ajustes.h"
#include "Quendral/textos.h"
#include "platform/tables/tables.h"
#include "platform/window/qt_controls.h"
#include "platform/window/qt_window.h"
#include "tests/support/scripted_boxes.h"
#include "tests/support/tablewriter.h"
#include "tests/window/scripted_pickers.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedBoxes;
using window::QtWindow;
using window_test::OpenedPicker;
using window_test::ScriptedPickers;

const fs::path kMuestra = fs::path(QUENDRAL_TEST_DATA) / "dornavi-sample";

enum class Tipo { Etiqueta, Texto, Numero, Boton, Pestanas, Panel, Enlace, Medidor };

bool EsDeTipo(QWidget* x, Tipo tipo) {
    switch (tipo) {
        case Tipo::Etiqueta: return qobject_cast<QLabel*>(x) && !qobject_cast<window::Hyperlink*>(x);
        case Tipo::Texto: return qobject_cast<QLineEdit*>(x) && !qobject_cast<window::NumericBox*>(x);
        case Tipo::Numero: return qobject_cast<window::NumericBox*>(x) != nullptr;
        case Tipo::Boton: return qobject_cast<QPushButton*>(x) != nullptr;
        case Tipo::Pestanas: return qobject_cast<QTabWidget*>(x) != nullptr;
        case Tipo::Panel: return qobject_cast<QPlainTextEdit*>(x) != nullptr;
        case Tipo::Enlace: return qobject_cast<window::Hyperlink*>(x) != nullptr;
        case Tipo::Medidor: return qobject_cast<window::ProgressMeter*>(x) != nullptr;
    }
    return false;
}

constexpr int kAjustado = -1;  // sized to its caption
constexpr Qt::Alignment kIzq = Qt::AlignLeft, kCentro = Qt::AlignHCenter, kDer = Qt::AlignRight;

struct Fila {
    const char* nombre;
    Tipo tipo;
    int pagina;  // 0: on the window
    int col, fila, ancho, alto;
    const char* texto;  // nullptr: checked by its own test
    Qt::Alignment alineacion;  // 0: not a text control with an alignment of its own
    bool tabStop;
};

// The control table, in the order of creation.
const Fila kControles[] = {
    {"L_Directorio", Tipo::Etiqueta, 0, 10, 12, kAjustado, kAjustado, "Ubicación del Módulo de Dornavi:", kIzq, false},
    {"Directorio", Tipo::Texto, 0, 235, 10, 335, 19, "", {}, true},
    {"B_Directorio", Tipo::Boton, 0, 575, 10, 15, 19, "...", {}, true},
    {"L_Destino", Tipo::Etiqueta, 0, 10, 42, kAjustado, kAjustado, "Archivo Destino:", kIzq, false},
    {"Destino", Tipo::Texto, 0, 100, 40, 470, 19, nullptr, {}, true},
    {"B_Destino", Tipo::Boton, 0, 575, 40, 15, 19, "...", {}, true},
    {"L_Clave", Tipo::Etiqueta, 0, 10, 72, kAjustado, kAjustado, "Clave de la Institución Pública:", kIzq, false},
    {"Clave", Tipo::Numero, 0, 160, 70, 60, 19, "0", kDer, true},
    {"Tab", Tipo::Pestanas, 0, 10, 100, 580, 200, "", {}, true},
    {"E_Leame", Tipo::Panel, 1, 10, 30, 560, 130, nullptr, {}, false},
    {"HYPERLINK1", Tipo::Enlace, 1, kAjustado, 170, kAjustado, kAjustado, nullptr, {}, false},
    {"E_Instrucciones", Tipo::Panel, 2, 10, 30, 560, 160, nullptr, {}, false},
    {"L_Institucion", Tipo::Etiqueta, 3, 10, 30, kAjustado, kAjustado, "Institución Pública:", kIzq, false},
    {"Institucion", Tipo::Etiqueta, 3, 110, 30, 460, 19, "", kIzq, false},
    {"L_Periodo", Tipo::Etiqueta, 3, 10, 50, kAjustado, kAjustado, "Período de la información:", kIzq, false},
    {"Periodo", Tipo::Etiqueta, 3, 140, 50, 430, 19, "", kIzq, false},
    {"L_Inicio", Tipo::Etiqueta, 3, 10, 80, 140, 19, "Hora de inicio", kCentro, false},
    {"Inicio", Tipo::Etiqueta, 3, 10, 100, 140, 19, "", kCentro, false},
    {"L_Tiempo", Tipo::Etiqueta, 3, 150, 80, 140, 19, "Tiempo transcurrido", kCentro, false},
    {"Tiempo", Tipo::Etiqueta, 3, 150, 100, 140, 19, "", kCentro, false},
    {"L_Faltante", Tipo::Etiqueta, 3, 290, 80, 140, 19, "Tiempo faltante estimado", kCentro, false},
    {"Faltante", Tipo::Etiqueta, 3, 290, 100, 140, 19, "", kCentro, false},
    {"L_Final", Tipo::Etiqueta, 3, 430, 80, 140, 19, "Hora de término", kCentro, false},
    {"Final", Tipo::Etiqueta, 3, 430, 100, 140, 19, "", kCentro, false},
    {"Progress", Tipo::Medidor, 3, 10, 130, 560, 19, nullptr, {}, false},
    {"Registros", Tipo::Etiqueta, 3, 10, 155, 300, 19, "", kIzq, false},
    {"Total", Tipo::Etiqueta, 3, 420, 155, 150, 19, "", kDer, false},
    {"E_Cambios", Tipo::Panel, 4, 10, 30, 560, 130, nullptr, {}, false},
    {"HYPERLINK2", Tipo::Enlace, 4, kAjustado, 170, kAjustado, kAjustado, nullptr, {}, false},
    {"Detener", Tipo::Boton, 0, 10, 310, 70, 25, "Detener", {}, true},
    {"Analizar", Tipo::Boton, 0, 420, 310, 70, 25, "Generar", {}, true},
    {"Salir", Tipo::Boton, 0, 520, 310, 70, 25, "Salir", {}, true},
};

QString Qs(const char* texto) { return QString::fromUtf8(texto); }

// The expected geometry in client coordinates: page controls stand relative
// to the tab control at (10, 100); hyperlinks end at tab column 570.
QRect Esperada(const Fila& f, QWidget* x) {
    const QFontMetrics metrics(x->font());
    QSize size(f.ancho, f.alto);
    if (f.ancho == kAjustado) {
        const QString caption = qobject_cast<QLabel*>(x)->text();
        size = {metrics.horizontalAdvance(caption), metrics.height()};
    }
    const int col = f.col == kAjustado ? 570 - size.width() : f.col;
    const QPoint origin = f.pagina == 0 ? QPoint(0, 0) : QPoint(10, 100);
    return {origin + QPoint(col, f.fila), size};
}

// The name of the control that holds the focus (the tab bar stands for Tab).
QString ControlConFoco(QtWindow& w) {
    for (QWidget* x = QApplication::focusWidget(); x && x != &w; x = x->parentWidget()) {
        for (const Fila& f : kControles) {
            if (x->objectName() == f.nombre) return x->objectName();
        }
    }
    return {};
}

int Registros02(const fs::path& archivo) {
    std::ifstream in(archivo, std::ios::binary);
    int n = 0;
    for (std::string linea; std::getline(in, linea);) n += linea.rfind("02", 0) == 0;
    return n;
}

class VentanaTest : public ::testing::Test {
protected:
    void SetUp() override {
        anterior_ = fs::current_path();
        fs::current_path(carpeta_.path());
        fs::create_directory(prefijo());
        ::setenv("WINEPREFIX", prefijo().c_str(), 1);
        quendral::AjustesDelProceso();
    }

    void TearDown() override {
        tables::engine().CloseAll();
        ::unsetenv("WINEPREFIX");
        fs::current_path(anterior_);
    }

    // The current folder during the test.
    fs::path carpeta() const { return fs::canonical(carpeta_.path()); }
    fs::path prefijo() const { return carpeta() / "prefijo"; }
    fs::path salida() const { return carpeta() / "altas.txt"; }

    // Runs New with body called once the window is up; the window is closed
    // after the body unless the body closed it.
    void ConVentana(const std::function<void(QtWindow&)>& body) {
        QTimer::singleShot(0, [this, &body] {
            auto* w = dynamic_cast<QtWindow*>(o_.oWnd);
            ASSERT_NE(w, nullptr);
            const QPointer<QtWindow> viva(w);
            body(*w);
            if (viva) viva->close();
        });
        o_.New();
        EXPECT_EQ(o_.oWnd, nullptr);
    }

    // Inputs of a run over the sample copy, written to salida().
    void PrepararCorrida(QtWindow& w) const {
        w.SetText("Directorio", dornavi_.path().string() + "/");
        w.SetText("Destino", salida().string());
    }

    // Calls during once, while a run goes on ("Generar" disabled), from the
    // run's own handling of pending messages.
    static void DuranteLaCorrida(QtWindow& w, QTimer& espia, std::function<void()> during) {
        espia.setInterval(0);
        QObject::connect(&espia, &QTimer::timeout, [&w, &espia, during = std::move(during)] {
            if (w.Enabled("Analizar")) return;
            espia.stop();
            during();
        });
        espia.start();
    }

    tablewriter::TempDir carpeta_;
    const tablewriter::TempDir dornavi_ = tablewriter::copyFolder(kMuestra);
    fs::path anterior_;
    quendral::TBrisel o_;
    ScriptedBoxes boxes_;
    ScriptedPickers pickers_;
};

TEST_F(VentanaTest, EveryControlOfTheTableInOrderPlaceAndState) {
    ConVentana([](QtWindow& w) {
        std::vector<QString> creados;
        for (QObject* hijo : w.children()) {
            for (const Fila& f : kControles) {
                if (hijo->objectName() == f.nombre) creados.push_back(hijo->objectName());
            }
        }
        std::vector<QString> tabla;
        for (const Fila& f : kControles) tabla.push_back(f.nombre);
        EXPECT_EQ(creados, tabla) << "order of creation";

        for (const Fila& f : kControles) {
            SCOPED_TRACE(f.nombre);
            QWidget* x = w.Control(f.nombre);
            EXPECT_TRUE(EsDeTipo(x, f.tipo));
            EXPECT_EQ(x->geometry(), Esperada(f, x));
            if (f.texto) {
                EXPECT_EQ(Qs(w.Text(f.nombre).c_str()), Qs(f.texto));
            }
            if (f.alineacion) {
                const Qt::Alignment a = qobject_cast<QLabel*>(x)
                                            ? qobject_cast<QLabel*>(x)->alignment()
                                            : qobject_cast<QLineEdit*>(x)->alignment();
                EXPECT_EQ(a & Qt::AlignHorizontal_Mask, f.alineacion);
            }
            const bool visible = f.pagina <= 1 && std::string(f.nombre) != "Detener";
            EXPECT_EQ(x->isVisible(), visible);
            EXPECT_TRUE(x->isEnabled());
            const QWidget* foco = x->focusProxy() ? x->focusProxy() : x;
            EXPECT_EQ((foco->focusPolicy() & Qt::TabFocus) != 0, f.tabStop);
        }
    });
}

TEST_F(VentanaTest, PagesPanesAndLinks) {
    ConVentana([this](QtWindow& w) {
        auto* tab = qobject_cast<QTabWidget*>(w.Control("Tab"));
        ASSERT_EQ(tab->count(), 4);
        const QStringList captions = {"Léame Primero", "Instrucciones", "Proceso", "Cambios"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(tab->tabText(i), captions[i]);
        EXPECT_EQ(tab->currentIndex(), 0);

        EXPECT_EQ(w.Text("E_Leame"), o_.CVERSION + std::string(quendral::cLeame));
        EXPECT_EQ(w.Text("E_Instrucciones"), quendral::cInstrucciones);
        EXPECT_EQ(w.Text("E_Cambios"), quendral::cCambios);
        for (const char* pane : {"E_Leame", "E_Instrucciones", "E_Cambios"}) {
            auto* p = qobject_cast<QPlainTextEdit*>(w.Control(pane));
            EXPECT_TRUE(p->isReadOnly()) << pane;
            EXPECT_EQ(p->lineWrapMode(), QPlainTextEdit::WidgetWidth) << pane;
            EXPECT_EQ(p->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << pane;
        }

        const struct {
            const char* name;
            const quendral::Enlace& link;
        } links[] = {{"HYPERLINK1", quendral::oEnlaceSoporte},
                     {"HYPERLINK2", quendral::oEnlacePagina}};
        for (const auto& l : links) {
            auto* link = qobject_cast<window::Hyperlink*>(w.Control(l.name));
            EXPECT_EQ(w.Text(l.name), l.link.cTitulo);
            EXPECT_EQ(link->Address().toStdString(), l.link.cDireccion);
            EXPECT_TRUE(link->font().underline());
            EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_EQ(link->geometry().right() + 1, 10 + 570) << "right edge at tab column 570";
            EXPECT_GE(w.Place(l.name).col, 10) << "the caption fits beside the pane's left edge";
        }
        EXPECT_EQ(quendral::oEnlaceSoporte.cDireccion.substr(0, 7), "mailto:");

        auto* meter = qobject_cast<QProgressBar*>(w.Control("Progress"));
        EXPECT_EQ(meter->text(), "0%");
        EXPECT_EQ(w.Range("Progress"), 100);
    });
}

TEST_F(VentanaTest, TheWindowIsFixedCentredAndTitled) {
    ConVentana([this](QtWindow& w) {
        EXPECT_EQ(w.objectName(), "Main");
        EXPECT_EQ(w.windowTitle().toStdString(), o_.CVERSION);
        EXPECT_EQ(w.size(), QSize(600, 345));
        EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "no sizing border";
        const Qt::WindowFlags flags = w.windowFlags();
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_EQ(w.backgroundRole(), QPalette::Button);
        const QPoint centre = w.screen()->geometry().center();
        EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 1);
    });
}

// The captions that the layout sizes to their text end before the control
// to their right; the fixed-size captions, buttons and tabs hold their text.
TEST_F(VentanaTest, CaptionsFitAndFittedLabelsStopBeforeTheirNeighbour) {
    ConVentana([](QtWindow& w) {
        const std::pair<const char*, const char*> pairs[] = {{"L_Directorio", "Directorio"},
                                                             {"L_Destino", "Destino"},
                                                             {"L_Clave", "Clave"},
                                                             {"L_Institucion", "Institucion"},
                                                             {"L_Periodo", "Periodo"}};
        for (const auto& [label, neighbour] : pairs) {
            QWidget* l = w.Control(label);
            EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(Qs(w.Text(label).c_str())))
                << label;
            EXPECT_LT(l->geometry().right(), w.Control(neighbour)->x()) << label;
            EXPECT_LE(l->height(), 19) << label;
        }
        for (const char* name : {"L_Inicio", "L_Tiempo", "L_Faltante", "L_Final", "B_Directorio",
                                 "B_Destino", "Detener", "Analizar", "Salir"}) {
            QWidget* x = w.Control(name);
            EXPECT_LE(QFontMetrics(x->font()).horizontalAdvance(Qs(w.Text(name).c_str())),
                      x->width() - 4)
                << name;
        }
        auto* tab = qobject_cast<QTabWidget*>(w.Control("Tab"));
        for (int i = 0; i < tab->count(); ++i) {
            EXPECT_LE(QFontMetrics(tab->font()).horizontalAdvance(tab->tabText(i)),
                      tab->tabBar()->tabRect(i).width());
        }
        EXPECT_LE(tab->tabBar()->height(), 30) << "the page controls start at row 30";
    });
}

TEST_F(VentanaTest, StartValuesOfTheInputs) {
    ConVentana([this](QtWindow& w) {
        EXPECT_EQ(w.Text("Directorio"), "") << "no App Paths value";
        EXPECT_EQ(w.Text("Destino"), (carpeta() / "NominaInicial.txt").string());
        EXPECT_EQ(w.Number("Clave"), 0);
    });
}

TEST_F(VentanaTest, DirectorioStartsWithTheFolderOfTheRegisteredProgram) {
    const fs::path prefijo = this->prefijo();
    fs::create_directories(prefijo / "drive_c");
    fs::create_directories(prefijo / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefijo / "dosdevices" / "c:");
    std::ofstream(prefijo / "system.reg", std::ios::binary)
        << "WINE REGISTRY Version 2\n\n#arch=win64\n\n"
        << R"([Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Dornavi.exe])"
        << " 1598795600\n"
        << R"(@="C:\\Programas\\Dornavi\\DORNAVI.EXE")" << "\n";
    ConVentana([&prefijo](QtWindow& w) {
        EXPECT_EQ(w.Text("Directorio"), (prefijo / "drive_c" / "Programas" / "Dornavi").string());
    });
}

TEST_F(VentanaTest, TabMovesAlongTheTabStopsInOrder) {
    ConVentana([](QtWindow& w) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        const auto recorrido = [&w](int pasos) {
            QStringList nombres{ControlConFoco(w)};
            for (int i = 0; i < pasos; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                nombres << ControlConFoco(w);
            }
            return nombres;
        };
        EXPECT_EQ(recorrido(8), QStringList({"Directorio", "B_Directorio", "Destino", "B_Destino",
                                             "Clave", "Tab", "Analizar", "Salir", "Directorio"}));
        w.Show("Detener");
        EXPECT_EQ(recorrido(9),
                  QStringList({"Directorio", "B_Directorio", "Destino", "B_Destino", "Clave", "Tab",
                               "Detener", "Analizar", "Salir", "Directorio"}));
    });
}

TEST_F(VentanaTest, EnterInEachInputBoxStartsARun) {
    for (const char* caja : {"Directorio", "Destino", "Clave"}) {
        SCOPED_TRACE(caja);
        fs::remove(salida());
        boxes_.shown.clear();
        ConVentana([this, caja](QtWindow& w) {
            PrepararCorrida(w);
            const std::string antes = w.Text(caja);
            QTest::keyClick(w.Control(caja), Qt::Key_Return);
            EXPECT_EQ(w.Text(caja), antes) << "the key reaches no box";
            EXPECT_EQ(qobject_cast<QTabWidget*>(w.Control("Tab"))->currentIndex(), 2);
            EXPECT_EQ(w.Text("Registros"), "Proceso terminado.");
            EXPECT_TRUE(w.Enabled("Analizar"));
            EXPECT_FALSE(w.Control("Detener")->isVisible());
            EXPECT_EQ(qobject_cast<QProgressBar*>(w.Control("Progress"))->text(), "100%");
        });
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0].text, "Proceso terminado.");
        EXPECT_GT(Registros02(salida()), 0);
    }
}

TEST_F(VentanaTest, DuringARunEnterAndGenerarStartNothing) {
    ConVentana([this](QtWindow& w) {
        PrepararCorrida(w);
        QTimer espia;
        bool durante = false;
        DuranteLaCorrida(w, espia, [&w, &durante] {
            durante = true;
            EXPECT_TRUE(w.Control("Detener")->isVisible());
            for (const char* caja : {"Directorio", "Destino", "Clave"}) {
                const std::string antes = w.Text(caja);
                QTest::keyClick(w.Control(caja), Qt::Key_Return);
                EXPECT_EQ(w.Text(caja), antes) << caja;
            }
            w.Click("Analizar");
        });
        w.Click("Analizar");
        EXPECT_TRUE(durante);
    });
    ASSERT_EQ(boxes_.shown.size(), 1u) << "one run, one end message";
    EXPECT_EQ(boxes_.shown[0].text, "Proceso terminado.");
}

TEST_F(VentanaTest, DetenerStopsTheRunAndTheWindowStays) {
    std::string procesados;
    ConVentana([this, &procesados](QtWindow& w) {
        PrepararCorrida(w);
        QTimer espia;
        DuranteLaCorrida(w, espia, [&w, &procesados] {
            procesados = w.Text("Registros");
            w.Click("Detener");
        });
        w.Click("Analizar");
        EXPECT_FALSE(w.Closing());
        EXPECT_EQ(w.Text("Registros"), "Proceso cancelado con " + procesados);
        EXPECT_FALSE(w.Control("Detener")->isVisible());
    });
    EXPECT_TRUE(o_.lCancelar);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "¡¡¡ Proceso cancelado !!!");
}

TEST_F(VentanaTest, EnterWithShiftCtrlOrAltStartsNothing) {
    ConVentana([this](QtWindow& w) {
        PrepararCorrida(w);
        for (const char* caja : {"Directorio", "Destino", "Clave"}) {
            for (Qt::KeyboardModifier mod : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
                QTest::keyClick(w.Control(caja), Qt::Key_Return, mod);
            }
        }
        EXPECT_EQ(qobject_cast<QTabWidget*>(w.Control("Tab"))->currentIndex(), 0);
    });
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_FALSE(fs::exists(salida()));
}

TEST_F(VentanaTest, ClaveTakesSevenDigitsAndReadsAsTheirNumber) {
    ConVentana([](QtWindow& w) {
        auto* clave = qobject_cast<QLineEdit*>(w.Control("Clave"));
        const struct {
            const char* what;
            std::function<void()> act;
            const char* text;
            std::int64_t number;
        } cases[] = {
            {"typed", [clave] { QTest::keyClicks(clave, "0001234"); }, "0001234", 1234},
            {"eighth digit", [clave] { QTest::keyClicks(clave, "98765432"); }, "9876543", 9876543},
            {"letters", [clave] { QTest::keyClicks(clave, "A1b2"); }, "12", 12},
            {"paste",
             [clave] {
                 QGuiApplication::clipboard()->setText("CLAVE: 15-001");
                 clave->paste();
             },
             "15001", 15001},
            {"empty", [] {}, "", 0},
        };
        for (const auto& c : cases) {
            clave->clear();
            c.act();
            EXPECT_EQ(w.Text("Clave"), c.text) << c.what;
            EXPECT_EQ(w.Number("Clave"), c.number) << c.what;
        }
    });
}

TEST_F(VentanaTest, FolderPickerAnsweredOrCancelled) {
    const struct {
        const char* answer;
        const char* after;
    } cases[] = {{"/datos/Dornavi", "/datos/Dornavi"}, {"", "/inicio"}, {"   ", "/inicio"}};
    ConVentana([this, &cases](QtWindow& w) {
        for (const auto& c : cases) {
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

TEST_F(VentanaTest, SaveFilePickerAnsweredOrCancelled) {
    const struct {
        const char* answer;
        const char* after;
    } cases[] = {{"/datos/altas", "/datos/altas"}, {"", "/datos/altas"}};
    ConVentana([this, &cases](QtWindow& w) {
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
        EXPECT_EQ(p.initialFolder, "") << "the start folder does not depend on Destino";
        EXPECT_TRUE(p.keepCurrentFolder);
        ASSERT_EQ(p.filters.size(), 2u);
        EXPECT_EQ(p.filters[0].name, "Archivos de texto");
        EXPECT_EQ(p.filters[0].pattern, "*.txt");
        EXPECT_EQ(p.filters[1].name, "Todos");
        EXPECT_EQ(p.filters[1].pattern, "*.*");
    }
}

const struct Cierre {
    const char* how;
    std::function<void(QtWindow&)> close;
} kCierres[] = {
    {"Salir", [](QtWindow& w) { w.Click("Salir"); }},
    {"close box", [](QtWindow& w) { w.close(); }},
};

TEST_F(VentanaTest, ClosingWhenIdleEndsAtOnceWithoutAQuestion) {
    for (const Cierre& c : kCierres) {
        bool cerrada = false;
        ConVentana([&c, &cerrada](QtWindow& w) {
            const QPointer<QtWindow> viva(&w);
            c.close(w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            cerrada = viva.isNull();
        });
        EXPECT_TRUE(cerrada) << c.how;
    }
    EXPECT_TRUE(boxes_.shown.empty());
}

// The close waits for the run: the employee in progress is completed, the
// file closed, no end message shown; then the window goes and New returns.
TEST_F(VentanaTest, ClosingDuringARunStopsItFirst) {
    for (const Cierre& c : kCierres) {
        SCOPED_TRACE(c.how);
        fs::remove(salida());
        std::string procesados;
        ConVentana([this, &c, &procesados](QtWindow& w) {
            PrepararCorrida(w);
            QTimer espia;
            DuranteLaCorrida(w, espia, [&w, &c, &procesados] {
                const QPointer<QtWindow> viva(&w);
                procesados = w.Text("Registros");
                c.close(w);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_FALSE(viva.isNull());
                EXPECT_TRUE(w.Closing());
            });
            w.Click("Analizar");
        });
        EXPECT_TRUE(o_.lCancelar);
        EXPECT_TRUE(boxes_.shown.empty());
        ASSERT_FALSE(procesados.empty()) << "closed during the run";
        const int n = std::stoi(procesados);
        EXPECT_EQ(Registros02(salida()), n) << procesados;
        EXPECT_TRUE(tables::engine().OpenAliases().empty());
    }
}

// A picture of each page, after a run so that "Proceso" shows its texts.
TEST_F(VentanaTest, PicturesOfTheFourPages) {
    ConVentana([this](QtWindow& w) {
        PrepararCorrida(w);
        w.SetText("Clave", "1500100");
        w.Click("Analizar");
        for (int page = 1; page <= 4; ++page) {
            w.SetPage("Tab", page);
            const QString file =
                QStringLiteral(QUENDRAL_SCREENSHOTS "/pagina%1.png").arg(page);
            EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
        }
    });
}

}  // namespace
