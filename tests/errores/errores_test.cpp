// The error log, the "Called from" lines and the run-time error report
// itself, which runs in a child process because it ends the process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "Quendral/ajustes.h"
#include "Quendral/errores.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"
#include "platform/window/display.h"
#ifdef _WIN32
#include "tests/support/child_win32.h"
#else
#include "tests/support/child_process.h"
#endif
#include "tests/support/tablewriter.h"

namespace {

using quendral::EntradaLog;

std::size_t Cuenta(const std::string& texto, const std::string& parte) {
    std::size_t n = 0;
    for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
    return n;
}

TEST(ErrorLog, TheFirstReportCreatesTheLogAndLaterOnesGoOnTop) {
    quendral::AjustesDelProceso();
    testing_support::TempDir carpeta;
    const std::string log = carpeta.file("ErrorLog.Htm");
    quendral::EscribirLog(log, {{2010, 1, 5}, 3723, "", "primero", {}});
    const std::string uno = tablewriter::readFile(log);
    EXPECT_NE(uno.find("<h1>"), std::string::npos);
    EXPECT_NE(uno.find("Date: 05/01/2010 Time: 01:02:03"), std::string::npos);
    EXPECT_NE(uno.find("Alias in use: <br>"), std::string::npos);

    quendral::EscribirLog(log, {{2010, 1, 6}, 86399, "QVHISING", "segundo <b> & \"c\"",
                                {"Called from A(1)", "Called from MAIN(9)"}});
    const std::string dos = tablewriter::readFile(log);
    EXPECT_EQ(Cuenta(dos, "<h1>"), 1u);
    EXPECT_EQ(Cuenta(dos, "Date: "), 2u);
    EXPECT_LT(dos.find("segundo"), dos.find("primero"));
    EXPECT_LT(dos.find("<h1>"), dos.find("segundo"));
    EXPECT_NE(dos.find("Date: 06/01/2010 Time: 23:59:59"), std::string::npos);
    EXPECT_NE(dos.find("Error: segundo &lt;b&gt; &amp; &quot;c&quot;"), std::string::npos);
    EXPECT_LT(dos.find("Alias in use: QVHISING"), dos.find("Called from A(1)"));
    EXPECT_LT(dos.find("Called from A(1)"), dos.find("Called from MAIN(9)"));
}

// The report's error text for what really reaches it: the engine's errors
// on a file that is not a table and on a missing one, an index that does not
// match its table, and errors of the program itself. Each is named by its
// subsystem and keeps its own text at the end.
TEST(ErrorLog, TheErrorTextNamesTheSubsystemAndKeepsTheErrorsOwnText) {
    testing_support::TempDir carpeta;
    std::ofstream(carpeta.path() / "ROTA.dbf", std::ios::binary) << "esto no es una tabla";
    const auto lanzado = [](const std::function<void()>& paso) -> std::string {
        try {
            paso();
        } catch (const std::exception& e) {
            const std::string texto = quendral::TextoError(e);
            const std::string propio = e.what();
            EXPECT_FALSE(propio.empty());
            EXPECT_TRUE(texto.ends_with(": " + propio)) << texto;
            return texto.substr(0, texto.size() - propio.size());
        }
        ADD_FAILURE() << "nothing was thrown";
        return "";
    };
    const std::string kMotor = "Error DBFCDX/1012  Corrupción de datos: ";
    const std::string kBase = "Error BASE/1000  Error de ejecución: ";
    EXPECT_EQ(lanzado([&] { tables::engine().DBUSEAREA(true, carpeta.file("ROTA"), true); }), kMotor);
    EXPECT_EQ(lanzado([&] { tables::engine().DBUSEAREA(true, carpeta.file("FALTA"), true); }), kMotor);
    EXPECT_EQ(lanzado([] { throw tables::IndexMismatch("QVHISEMP", "clave repetida"); }), kMotor);
    EXPECT_EQ(lanzado([] { (void)std::string("ab").at(5); }), kBase);
    EXPECT_EQ(lanzado([] { throw std::bad_alloc(); }), kBase);
}

void Interior() {
    quendral::Rutina rutina("INTERIOR", 30);
    throw std::runtime_error("falla");
}

void Medio() {
    quendral::Rutina rutina("MEDIO", 20);
    Interior();
}

// The routines that the exception left come first, innermost first, then
// the ones still running when the error is caught.
TEST(CalledFrom, ListsEveryActiveRoutineFromTheInnermostOut) {
    quendral::Rutina exterior("MAIN", 10);
    try {
        Medio();
        FAIL();
    } catch (const std::exception&) {
        EXPECT_EQ(quendral::LlamadasActivas(),
                  (std::vector<std::string>{"Called from INTERIOR(30)", "Called from MEDIO(20)",
                                            "Called from MAIN(10)"}));
    }
    // A routine that starts normally forgets an exception caught earlier.
    { quendral::Rutina otra("OTRA", 40); }
    EXPECT_EQ(quendral::LlamadasActivas(), (std::vector<std::string>{"Called from MAIN(10)"}));
}

// ---------------------------------------------------------------- the report

namespace fs = std::filesystem;

// Boxes of the child process, one line each, appended to the file salida:
// title, text, and whether the handed-over payroll file still existed when
// the box showed.
class CajasImpresas : public window::MessageBoxes {
public:
    CajasImpresas(fs::path nomina, fs::path salida) : nomina_(std::move(nomina)), salida_(std::move(salida)) {}
    void Info(const std::string& text, const std::string& title) override {
        std::ofstream(salida_, std::ios::binary | std::ios::app)
            << title << "\t" << text << "\tnomina:" << (fs::exists(nomina_) ? "queda" : "eliminada");
    }
    bool YesNo(const std::string&, const std::string&) override { return false; }

private:
    fs::path nomina_;
    fs::path salida_;
};

// A step of the report that fails does not keep the box from showing.
class RelojRoto : public platform::Clock {
public:
    platform::Date today() const override { throw std::runtime_error("sin reloj"); }
    double secondsSinceMidnight() const override { throw std::runtime_error("sin reloj"); }
};

// The child's part: in folder carpeta, its current folder, a run has a
// payroll file open and handed over when a run-time error is reported. The
// report ends the process; exit status 3 when the folder cannot be entered.
void ReportaEnCarpeta(const fs::path& carpeta, const fs::path& salida, bool relojRoto) {
    std::error_code ec;
    fs::current_path(carpeta, ec);
    if (ec) std::_Exit(3);
    quendral::AjustesDelProceso();
    const fs::path nomina = carpeta / "NominaInicial.txt";
    CajasImpresas cajas(nomina, salida);
    window::setMessageBoxes(&cajas);
    static RelojRoto reloj;
    if (relojRoto) platform::setClock(&reloj);
    const int nHdl = files::FCREATE(nomina.string());
    files::FWRITE(nHdl, std::string(5000, 'r'));
    quendral::ArchivoEnCurso(nHdl, nomina.string());
    quendral::Rutina rutina("MAIN", 12);
    quendral::ReportarError(tables::Error("nodo dañado"));
}

#ifdef _WIN32
// Run by ReportaEnHijo in a process of its own, which the report ends.
TEST(ErrorReportChild, DISABLED_ReportsInItsFolder) {
    using testing_support::Environment;
    ReportaEnCarpeta(Environment("QUENDRAL_CARPETA"), Environment("QUENDRAL_CAJAS"),
                     !Environment("QUENDRAL_RELOJ_ROTO").empty());
}
#endif

// What the report did in a child process: its exit status and its boxes.
struct Informe {
    int exitStatus = -1;
    std::string cajas;
};

Informe ReportaEnHijo(const fs::path& carpeta, bool relojRoto = false) {
    const testing_support::TempDir aparte;
    const fs::path salida = aparte.path() / "cajas.txt";
    Informe informe;
#ifdef _WIN32
    informe.exitStatus = testing_support::ChildTest("ErrorReportChild.DISABLED_ReportsInItsFolder",
                                                    {{"QUENDRAL_CARPETA", carpeta.string()},
                                                     {"QUENDRAL_CAJAS", salida.string()},
                                                     {"QUENDRAL_RELOJ_ROTO", relojRoto ? "1" : ""}})
                             .Wait();
#else
    informe.exitStatus = testing_support::RunInChild([&] { ReportaEnCarpeta(carpeta, salida, relojRoto); }).exitStatus;
#endif
    if (fs::exists(salida)) informe.cajas = tablewriter::readFile(salida);
    return informe;
}

// A log of entries, far above the size kept.
std::string LogGrande() {
    testing_support::TempDir carpeta;
    const std::string log = carpeta.file("ErrorLog.Htm");
    quendral::EscribirLog(log, {{2010, 1, 5}, 3600, "QVHISEMP", "anterior " + std::string(900, 'x'), {}});
    std::string html = tablewriter::readFile(log);
    const std::size_t desde = html.find("<div class=\"entrada\">");
    const std::size_t hasta = html.find("</body>");
    const std::string entrada = html.substr(desde, hasta - desde);
    std::string muchas;
    while (muchas.size() < 3 * quendral::kLogConservado) muchas += entrada;
    return html.substr(0, desde) + muchas + html.substr(hasta);
}

std::size_t Veces(const std::string& texto, const std::string& parte) {
    std::size_t n = 0;
    for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
    return n;
}

// Whatever ErrorLog.Htm is, the report shows its box, ends with status 1, and
// the payroll file is gone before the box shows. A log that is not a regular
// file is left as it is, neither read nor waited on.
TEST(ErrorReport, TheBoxShowsAndThePayrollFileIsGoneWhateverTheLogIs) {
    const std::string caja = "Program Error\t" + std::string(quendral::kVersionToolkit) +
                             "\nError DBFCDX/1012  Corrupción de datos: nodo dañado\nCalled from MAIN(12)" +
                             "\tnomina:eliminada";
    struct Caso {
        std::string nombre;
        std::function<void(const fs::path& log)> crear;
        std::function<bool(const fs::path& log)> quedaComoEstaba;
    };
    std::vector<Caso> casos = {
        {"no log yet", [](const fs::path&) {},
         [](const fs::path& log) { return Veces(tablewriter::readFile(log), "Date: ") == 1; }},
        {"a folder", [](const fs::path& log) { fs::create_directory(log); },
         [](const fs::path& log) { return fs::is_directory(log) && fs::is_empty(log); }},
    };
#ifdef _WIN32
    // Open in another program that shares it with nobody; closed once the
    // report has run.
    HANDLE retenido = INVALID_HANDLE_VALUE;
    casos.push_back({"held with no sharing",
                     [&retenido](const fs::path& log) {
                         std::ofstream(log, std::ios::binary) << "previo";
                         retenido = CreateFileW(log.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr);
                         ASSERT_NE(retenido, INVALID_HANDLE_VALUE);
                     },
                     [&retenido](const fs::path& log) {
                         CloseHandle(retenido);
                         return tablewriter::readFile(log) == "previo";
                     }});
#else
    // Windows has neither FIFOs nor links that MinGW's library can make.
    casos.push_back({"a link to /dev/zero", [](const fs::path& log) { fs::create_symlink("/dev/zero", log); },
                     [](const fs::path& log) { return fs::is_symlink(log) && fs::read_symlink(log) == "/dev/zero"; }});
    casos.push_back({"a FIFO", [](const fs::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0); },
                     [](const fs::path& log) { return fs::is_fifo(log); }});
#endif
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        testing_support::TempDir carpeta;
        const fs::path log = carpeta.path() / "ErrorLog.Htm";
        caso.crear(log);
        const Informe informe = ReportaEnHijo(carpeta.path());
        EXPECT_EQ(informe.exitStatus, 1);
        EXPECT_EQ(informe.cajas, caja);
        EXPECT_TRUE(caso.quedaComoEstaba(log));
    }
}

// A long log keeps its heading and its newest entries that fit whole in the
// bound, under the new entry.
TEST(ErrorReport, ALongLogIsCutToItsNewestEntries) {
    testing_support::TempDir carpeta;
    const std::string grande = LogGrande();
    std::ofstream(carpeta.path() / "ErrorLog.Htm", std::ios::binary) << grande;
    const Informe informe = ReportaEnHijo(carpeta.path());
    EXPECT_EQ(informe.exitStatus, 1);
    EXPECT_NE(informe.cajas.find("Program Error\t"), std::string::npos);

    const std::string html = tablewriter::readFile(carpeta.path() / "ErrorLog.Htm");
    const std::size_t nueva = html.find("Error: Error DBFCDX/1012");
    ASSERT_NE(nueva, std::string::npos);
    EXPECT_LT(nueva, html.find("anterior"));
    EXPECT_EQ(Veces(html, "<h1>"), 1u);
    EXPECT_EQ(Veces(html, "<div"), Veces(html, "</div>")) << "an entry was cut in two";
    EXPECT_GT(Veces(html, "anterior"), 100u);
    const std::size_t entradaNueva = html.find("</div>\n") + 7 - html.find("<div");
    EXPECT_LE(html.size(), quendral::kLogConservado + entradaNueva);
    EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
}

TEST(ErrorReport, AFailingStepStillShowsTheBox) {
    testing_support::TempDir carpeta;
    const Informe informe = ReportaEnHijo(carpeta.path(), true);
    EXPECT_EQ(informe.exitStatus, 1);
    EXPECT_EQ(informe.cajas.rfind("Program Error\t" + std::string(quendral::kVersionToolkit), 0), 0u);
    EXPECT_NE(informe.cajas.find("nomina:eliminada"), std::string::npos);
}

}  // namespace
