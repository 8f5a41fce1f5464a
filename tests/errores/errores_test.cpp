// The error log and the "Called from" lines of the run-time error report.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "Quendral/ajustes.h"
#include "Quendral/errores.h"
#include "platform/tables/tables.h"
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
    tablewriter::TempDir carpeta;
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
    tablewriter::TempDir carpeta;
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
    tables::engine().DBCLOSEALL();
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

}  // namespace
