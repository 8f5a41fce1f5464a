// The main window as New builds it over Qt: the widget of every control of
// the control table, its place in the client area and its tab stop, looks
// that depend on the fonts, the tab order, the keys, and closing (also
// during a run). Runs go through the real export run on a copy of the sample
// Dornavi folder. The layout itself is tested on a recording toolkit.

#include <gtest/gtest.h>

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
#include <optional>
#include <string>
#include <vector>

#include "Quendral/TBrisel.h"
#include "platform/tables/tables.h"
#include "platform/window/qt_controls.h"
#include "platform/window/qt_window.h"
#include "tests/support/scripted_boxes.h"
#include "tests/support/tablewriter.h"
#include "tests/window/carpeta_de_prueba.h"
#include "tests/window/scripted_pickers.h"
#include "tests/window/tabla_controles.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedBoxes;
using window::QtWindow;
using window_test::Align;
using window_test::Fila;
using window_test::kAjustado;
using window_test::kControles;
using window_test::ScriptedPickers;
using window_test::Tipo;

// QUENDRAL_TEST_DATA comes from the build. Each fixture copies this folder, so a run never writes
// into the sample.
const fs::path kMuestra = fs::path(QUENDRAL_TEST_DATA) / "dornavi-sample";

// The label and text kinds exclude Hyperlink and NumericBox, so a link or a numeric box is not
// also accepted as a plain label or line edit.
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
    // Reached only for a value outside the enum.
    return false;
}

// Table captions carry accented UTF-8 text, so both sides are compared as QString decoded from
// UTF-8.
QString Qs(const char* texto) { return QString::fromUtf8(texto); }

// The horizontal alignment a text control must show: a label's as defined
// (a fitted label is left-aligned), the numeric box's to the right.
std::optional<Qt::Alignment> Alineacion(const Fila& f) {
    // The numeric box is right-aligned; other kinds that are not labels get no alignment check,
    // and a label with no alignment in its row must be left-aligned.
    if (f.tipo == Tipo::Numero) return Qt::AlignRight;
    if (f.tipo != Tipo::Etiqueta) return std::nullopt;
    switch (f.alineacion.value_or(Align::Left)) {
        case Align::Center: return Qt::AlignHCenter;
        case Align::Right: return Qt::AlignRight;
        case Align::Left: break;
    }
    return Qt::AlignLeft;
}

// The expected geometry in client coordinates: page controls stand relative
// to the tab control at (10, 100).
QRect Esperada(const Fila& f, QWidget* x) {
    // Only rows with a fitted width measure a caption, and those include the links, so the QLabel
    // cast requires Hyperlink to be a QLabel. Height always comes from the font, but it is used
    // only when the row's height is fitted.
    const QFontMetrics metrics(x->font());
    const QString caption = f.ancho == kAjustado ? qobject_cast<QLabel*>(x)->text() : QString();
    const window::Rect r = window_test::Esperada(f, metrics.horizontalAdvance(caption), metrics.height());
    // Page controls are placed relative to the tab control at (10, 100): Inicio at (10, 100) on
    // page 3 is expected at (20, 200) in the window.
    const QPoint origin = f.pagina == 0 ? QPoint(0, 0) : QPoint(10, 100);
    return {origin + QPoint(r.col, r.row), QSize(r.width, r.height)};
}

// The name of the control that holds the focus (the tab bar stands for Tab).
QString ControlConFoco(QtWindow& w) {
    // Climbs from the focus widget towards the window and returns the first ancestor named in the
    // table. The tab bar inside the tab widget therefore reports "Tab"; focus outside the window
    // gives an empty name.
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
    // A line counts only when "02" is its prefix; rfind from position 0 checks only the start. A
    // missing file reads as 0.
    for (std::string linea; std::getline(in, linea);) n += linea.rfind("02", 0) == 0;
    return n;
}

class VentanaTest : public window_test::CarpetaDePrueba {
protected:
    fs::path salida() const { return carpeta() / "altas.txt"; }

    // Runs New with body called once the window is up; the window is closed
    // after the body unless the body closed it.
    void ConVentana(const std::function<void(QtWindow&)>& body) {
        // The zero-delay shot runs the body once New's event loop is running with the window up.
        // Capturing body by reference works because New does not return before the shot has run.
        // QPointer shows whether the body already destroyed the window; closing it otherwise lets
        // New return.
        QTimer::singleShot(0, [this, &body] {
            auto* w = dynamic_cast<QtWindow*>(o_.oWnd);
            ASSERT_NE(w, nullptr);
            const QPointer<QtWindow> viva(w);
            body(*w);
            if (viva) viva->close();
        });
        o_.New();
        // New must clear oWnd once its window is gone.
        EXPECT_EQ(o_.oWnd, nullptr);
    }

    // Inputs of a run over the sample copy, written to salida().
    void PrepararCorrida(QtWindow& w) const {
        // Directorio is given with a trailing separator.
        w.SetText("Directorio", dornavi_.path().string() + "/");
        w.SetText("Destino", salida().string());
    }

    // Calls during once, while a run goes on ("Generar" disabled), from the
    // run's own handling of pending messages.
    static void DuranteLaCorrida(QtWindow& w, QTimer& espia, std::function<void()> during) {
        // A zero-interval timer fires whenever pending events are processed, including the run's
        // own processing. It waits while Generar is enabled, then stops before calling during, so
        // during runs once and inside the run. The timer must outlive the run, which is why
        // callers keep it on the stack around their Click.
        espia.setInterval(0);
        QObject::connect(&espia, &QTimer::timeout, [&w, &espia, during = std::move(during)] {
            if (w.Enabled("Analizar")) return;
            espia.stop();
            during();
        });
        espia.start();
    }

    // A fresh temporary copy of the sample for every test.
    const tablewriter::TempDir dornavi_ = tablewriter::copyFolder(kMuestra);
    quendral::TBrisel o_;
    ScriptedBoxes boxes_;
    ScriptedPickers pickers_;
};

TEST_F(VentanaTest, EveryControlOfTheTableInOrderPlaceAndState) {
    ConVentana([](QtWindow& w) {
        std::vector<QString> creados;
        // Page controls must be direct children of the window, not of the tab pages, because both
        // their creation order and their geometry are read relative to the window.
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
            if (const auto alineacion = Alineacion(f)) {
                // Only the horizontal bits are compared, so a vertical centring flag does not
                // matter.
                const Qt::Alignment a = qobject_cast<QLabel*>(x)
                                            ? qobject_cast<QLabel*>(x)->alignment()
                                            : qobject_cast<QLineEdit*>(x)->alignment();
                EXPECT_EQ(a & Qt::AlignHorizontal_Mask, *alineacion);
            }
            const bool visible = f.pagina <= 1 && std::string(f.nombre) != "Detener";
            EXPECT_EQ(x->isVisible(), visible);
            EXPECT_TRUE(x->isEnabled());
            // For widgets with a focus proxy, such as the tab widget and its tab bar, the tab stop
            // is read from the proxy.
            const QWidget* foco = x->focusProxy() ? x->focusProxy() : x;
            EXPECT_EQ((foco->focusPolicy() & Qt::TabFocus) != 0, f.tabStop);
        }
    });
}

TEST_F(VentanaTest, PanesLinksAndMeterAsQtShowsThem) {
    ConVentana([](QtWindow& w) {
        auto* tab = qobject_cast<QTabWidget*>(w.Control("Tab"));
        ASSERT_EQ(tab->count(), 4);
        EXPECT_EQ(tab->tabText(0), "Léame Primero");
        for (const char* pane : {"E_Leame", "E_Instrucciones", "E_Cambios"}) {
            auto* p = qobject_cast<QPlainTextEdit*>(w.Control(pane));
            EXPECT_TRUE(p->isReadOnly()) << pane;
            EXPECT_EQ(p->lineWrapMode(), QPlainTextEdit::WidgetWidth) << pane;
            EXPECT_EQ(p->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << pane;
        }
        for (const char* name : {"HYPERLINK1", "HYPERLINK2"}) {
            auto* link = qobject_cast<window::Hyperlink*>(w.Control(name));
            EXPECT_TRUE(link->font().underline()) << name;
            EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor) << name;
            // A QRect's right() is inclusive, hence the +1; the tab's column 570 plus the tab
            // control's 10 gives the window's 580.
            EXPECT_EQ(link->geometry().right() + 1, 10 + 570) << name << ": right edge at tab column 570";
            // A fitted column that is less than 10 would mean the caption is wider than 560 and
            // starts left of the panes.
            EXPECT_GE(w.Place(name).col, 10) << name << ": the caption fits beside the pane's left edge";
        }
        EXPECT_EQ(qobject_cast<QProgressBar*>(w.Control("Progress"))->text(), "0%");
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
        // The Button role gives the window the background of a dialog face instead of a plain base
        // colour.
        EXPECT_EQ(w.backgroundRole(), QPalette::Button);
        const QPoint centre = w.screen()->geometry().center();
        // Allows one pixel, because halving an odd size rounds the two centres differently.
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
            // A fitted label must hold its whole text, end before the box to its right, and stay
            // within the 19-pixel row.
            EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(Qs(w.Text(label).c_str())))
                << label;
            EXPECT_LT(l->geometry().right(), w.Control(neighbour)->x()) << label;
            EXPECT_LE(l->height(), 19) << label;
        }
        for (const char* name : {"L_Inicio", "L_Tiempo", "L_Faltante", "L_Final", "B_Directorio",
                                 "B_Destino", "Detener", "Analizar", "Salir"}) {
            QWidget* x = w.Control(name);
            // Fixed-size captions need at least 4 pixels to spare beyond their text.
            EXPECT_LE(QFontMetrics(x->font()).horizontalAdvance(Qs(w.Text(name).c_str())),
                      x->width() - 4)
                << name;
        }
        auto* tab = qobject_cast<QTabWidget*>(w.Control("Tab"));
        for (int i = 0; i < tab->count(); ++i) {
            EXPECT_LE(QFontMetrics(tab->font()).horizontalAdvance(tab->tabText(i)),
                      tab->tabBar()->tabRect(i).width());
        }
        // A taller tab bar would cover the page controls, which start at row 30.
        EXPECT_LE(tab->tabBar()->height(), 30) << "the page controls start at row 30";
    });
}

TEST_F(VentanaTest, TabMovesAlongTheTabStopsInOrder) {
    ConVentana([](QtWindow& w) {
        // Keyboard clicks move focus only when the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Returns the starting control followed by the control reached after each Tab, so eight
        // presses wrap back to Directorio. Showing Detener adds one stop between Tab and Analizar,
        // which needs nine presses.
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
    // Each box gets its own window and a deleted output, so one run's results cannot satisfy the
    // next box's checks.
    for (const char* caja : {"Directorio", "Destino", "Clave"}) {
        SCOPED_TRACE(caja);
        fs::remove(salida());
        boxes_.shown.clear();
        ConVentana([this, caja](QtWindow& w) {
            PrepararCorrida(w);
            const std::string antes = w.Text(caja);
            QTest::keyClick(w.Control(caja), Qt::Key_Return);
            EXPECT_EQ(w.Text(caja), antes) << "the key reaches no box";
            // A finished run leaves the Proceso page (index 2) selected, Generar enabled, Detener
            // hidden and the meter at 100%.
            EXPECT_EQ(qobject_cast<QTabWidget*>(w.Control("Tab"))->currentIndex(), 2);
            EXPECT_EQ(w.Text("Registros"), "Proceso terminado.");
            EXPECT_TRUE(w.Enabled("Analizar"));
            EXPECT_FALSE(w.Control("Detener")->isVisible());
            EXPECT_EQ(qobject_cast<QProgressBar*>(w.Control("Progress"))->text(), "100%");
        });
        // Exactly one message box, the end message, and an output that has 02 records show that
        // the run went to completion.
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
        // During the run the three boxes and Generar are tried once each; if any of them started a
        // second run, a second end message would appear.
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
            // Registros is captured just before Detener. After the run, the cancel text must
            // append exactly this count, so no record is counted after the stop is asked for.
            procesados = w.Text("Registros");
            w.Click("Detener");
        });
        w.Click("Analizar");
        // Detener stops the run without closing the window.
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
            // Enter with Shift, Ctrl or Alt must not click Generar: the tab stays at index 0, no
            // box is shown and no output is written.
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
                 // A paste keeps only the digits, and an empty box reads as 0.
                 QGuiApplication::clipboard()->setText("CLAVE: 15-001");
                 clave->paste();
             },
             "15001", 15001},
            {"empty", [] {}, "", 0},
        };
        for (const auto& c : cases) {
            // Clearing before each case keeps digits from the previous case from counting towards
            // the seven.
            clave->clear();
            c.act();
            EXPECT_EQ(w.Text("Clave"), c.text) << c.what;
            EXPECT_EQ(w.Number("Clave"), c.number) << c.what;
        }
    });
}

// The two ways to close, shared by both closing tests so that Salir and the close box must behave
// alike.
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
            // Flushing deferred deletes makes a deleteLater take effect now, so the QPointer shows
            // whether the window is really gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            cerrada = viva.isNull();
        });
        EXPECT_TRUE(cerrada) << c.how;
    }
    // Closing while idle asks no question and shows no message for either way of closing.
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
                // During a run, the close must survive the flush of deferred deletes and only mark
                // the window as closing; it goes after the run returns.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_FALSE(viva.isNull());
                EXPECT_TRUE(w.Closing());
            });
            w.Click("Analizar");
        });
        EXPECT_TRUE(o_.lCancelar);
        EXPECT_TRUE(boxes_.shown.empty());
        ASSERT_FALSE(procesados.empty()) << "closed during the run";
        // std::stoi takes the count from the leading digits of Registros. The file must hold
        // exactly that many 02 lines: the employee in progress was finished and nothing more was
        // written.
        const int n = std::stoi(procesados);
        EXPECT_EQ(Registros02(salida()), n) << procesados;
        // No table alias may stay open once the window has gone and New has returned.
        EXPECT_TRUE(tables::engine().OpenAliases().empty());
    }
}

}  // namespace
