// The export checking tool: every message box, the run-time error report's
// included, comes out as one title<TAB>text line, and the exit status says
// how the run ended.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Quendral/errores.h"
#include "platform/files/files.h"
#include "tests/core/dbf_patch.h"
#include "tests/support/child_process.h"
#include "tests/support/tablewriter.h"

namespace {

namespace fs = std::filesystem;

const std::string kMuestra = std::string(QUENDRAL_TEST_DATA) + "/dornavi-sample";

// The tool's lines end as the host's text lines do.
#ifdef _WIN32
const std::string kFinDeLinea = "\r\n";
#else
const std::string kFinDeLinea = "\n";
#endif

// Runs the tool in folder trabajo on a copy of a Dornavi folder.
testing_support::ChildResult Exporta(const fs::path& trabajo, const fs::path& carpeta,
                                     const std::string& destino) {
    const std::string folder = carpeta.string() + std::string(files::Separator());
    return testing_support::RunProgram(QUENDRAL_EXPORT, {folder, destino, "1234"}, trabajo.string());
}

TEST(ExportTool, ARunTimeErrorIsPrintedAsTheProgramErrorBoxAndExitsOne) {
    testing_support::TempDir carpeta = tablewriter::copyFolder(kMuestra);
    testing_support::TempDir trabajo;
    dbfpatch::breakScopedSearchOfIncomes(carpeta.path());
    const testing_support::ChildResult salida = Exporta(trabajo.path(), carpeta.path(), trabajo.file("NominaInicial.txt"));
    EXPECT_EQ(salida.exitStatus, 1);
    const std::string caja = "Program Error\t" + std::string(quendral::kVersionToolkit) +
                             "\\nError DBFCDX/1012  Corrupción de datos: ";
    EXPECT_EQ(salida.output.rfind(caja, 0), 0u) << salida.output;
    EXPECT_NE(salida.output.find("\\nCalled from TBRISEL:PROCESA2("), std::string::npos);
    EXPECT_EQ(salida.output.find('\n'), salida.output.size() - 1) << "one line";
    EXPECT_TRUE(salida.output.ends_with(kFinDeLinea));
    EXPECT_FALSE(fs::exists(trabajo.path() / "NominaInicial.txt"));
}

TEST(ExportTool, AFinishedRunPrintsItsEndBoxAndExitsZero) {
    testing_support::TempDir carpeta = tablewriter::copyFolder(kMuestra);
    testing_support::TempDir trabajo;
    const testing_support::ChildResult salida = Exporta(trabajo.path(), carpeta.path(), trabajo.file("NominaInicial.txt"));
    EXPECT_EQ(salida.exitStatus, 0);
    EXPECT_EQ(salida.output, "\tProceso terminado." + kFinDeLinea);
    EXPECT_TRUE(fs::exists(trabajo.path() / "NominaInicial.txt"));
}

}  // namespace
