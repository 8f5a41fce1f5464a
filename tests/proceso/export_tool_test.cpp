// The export checking tool: every message box, the run-time error report's
// included, comes out as one title<TAB>text line, and the exit status says
// how the run ended.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "Quendral/errores.h"
#include "tests/support/tablewriter.h"

namespace {

namespace fs = std::filesystem;

const std::string kMuestra = std::string(QUENDRAL_TEST_DATA) + "/dornavi-sample";

struct Salida {
    int estado = -1;
    std::string texto;  // standard output
};

// Runs the tool in folder trabajo on a copy of a Dornavi folder.
Salida Exporta(const fs::path& trabajo, const fs::path& carpeta, const std::string& destino) {
    int tubo[2];
    EXPECT_EQ(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::dup2(tubo[1], 1);
        ::close(tubo[0]);
        ::close(tubo[1]);
        if (::chdir(trabajo.c_str()) != 0) ::_exit(3);
        const std::string folder = carpeta.string() + "/";
        ::execl(QUENDRAL_EXPORT, QUENDRAL_EXPORT, folder.c_str(), destino.c_str(), "1234",
                static_cast<char*>(nullptr));
        ::_exit(4);
    }
    ::close(tubo[1]);
    Salida salida;
    char bloque[4096];
    for (ssize_t n; (n = ::read(tubo[0], bloque, sizeof bloque)) > 0;) salida.texto.append(bloque, n);
    ::close(tubo[0]);
    int estado = 0;
    EXPECT_EQ(::waitpid(hijo, &estado, 0), hijo);
    if (WIFEXITED(estado)) salida.estado = WEXITSTATUS(estado);
    return salida;
}

TEST(ExportTool, ARunTimeErrorIsPrintedAsTheProgramErrorBoxAndExitsOne) {
    tablewriter::TempDir carpeta = tablewriter::copyFolder(kMuestra);
    tablewriter::TempDir trabajo;
    tablewriter::breakTagRoot(carpeta.path() / "QVHISING.cdx", "CCCVEORG+CCANOPRO+CCRFCEMP+CCCVEING");
    const Salida salida = Exporta(trabajo.path(), carpeta.path(), trabajo.file("NominaInicial.txt"));
    EXPECT_EQ(salida.estado, 1);
    const std::string caja = "Program Error\t" + std::string(quendral::kVersionToolkit) +
                             "\\nError DBFCDX/1012  Corrupción de datos: ";
    EXPECT_EQ(salida.texto.rfind(caja, 0), 0u) << salida.texto;
    EXPECT_NE(salida.texto.find("\\nCalled from TBRISEL:PROCESA2("), std::string::npos);
    EXPECT_EQ(salida.texto.find('\n'), salida.texto.size() - 1) << "one line";
    EXPECT_FALSE(fs::exists(trabajo.path() / "NominaInicial.txt"));
}

TEST(ExportTool, AFinishedRunPrintsItsEndBoxAndExitsZero) {
    tablewriter::TempDir carpeta = tablewriter::copyFolder(kMuestra);
    tablewriter::TempDir trabajo;
    const Salida salida = Exporta(trabajo.path(), carpeta.path(), trabajo.file("NominaInicial.txt"));
    EXPECT_EQ(salida.estado, 0);
    EXPECT_EQ(salida.texto, "\tProceso terminado.\n");
    EXPECT_TRUE(fs::exists(trabajo.path() / "NominaInicial.txt"));
}

}  // namespace
