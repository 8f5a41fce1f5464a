// AbreModulo on the sample Dornavi folder, and the payroll records built from
// what it leaves open. Expected records are written here from the record
// layout and the README's data, field by field.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quendral/TBrisel.h"
#include "Quendral/registros.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"
#include "tests/core/entorno.h"
#include "tests/support/muestra_esperada.h"
#include "tests/support/scripted_boxes.h"
#include "tests/support/tablewriter.h"

namespace {

using core_test::ConTablas;

using muestra::Ancho;
using muestra::Empleados;
using muestra::Registro02;
using muestra::Registro03;

// Each test gets a fresh copy of the sample folder, so the tables that AbreModulo opens and any
// changes to them never touch the source tree.
class Muestra : public ConTablas {
protected:
    void SetUp() override {
        ConTablas::SetUp();
        // Runs after the engine defaults are set, so that later checks of cajas.shown see only the
        // boxes that the test itself caused.
        cajas.recordOpenTables();
    }
    bool Abre() { return brisel.AbreModulo(copia.path().string()); }
    tables::WorkArea& HisEmp() { return tables::engine().Area("QVHISEMP"); }
    // Needs Abre first: QVHISEMP must be open, and ccCveMun and ccCodPos are only filled by
    // AbreModulo.
    void Prepara() {
        brisel.oRegistros.Preparar(HisEmp(),
                                   quendral::ValoresResidencia(brisel.ccCveMun, brisel.ccCodPos));
    }

    testing_support::TempDir copia = tablewriter::copyFolder(core_test::kMuestra);
    testing_support::ScriptedBoxes cajas;
    quendral::TBrisel brisel;
};

TEST_F(Muestra, AbreModuloReadsTheOrganisationAndThePeriod) {
    // Set true beforehand so that the final check shows AbreModulo clearing it rather than merely
    // leaving it false.
    brisel.lCenso = true;
    ASSERT_TRUE(Abre());
    EXPECT_TRUE(cajas.shown.empty());
    EXPECT_EQ(brisel.ccCveOrg, "1500100   ");
    EXPECT_EQ(brisel.ccNomOrg,
              Ancho("Servicios Educativos Integrados al Estado de M\xE9xico - Educaci\xF3n "
                    "B\xE1sica",
                    80));
    EXPECT_EQ(brisel.ccCveMun, "15007");
    EXPECT_EQ(brisel.ccCodPos, "05010");
    EXPECT_EQ(brisel.cLlave, "15001002010");
    EXPECT_EQ(brisel.nQna, 7);
    EXPECT_EQ(brisel.nAxo, 2010);
    EXPECT_FALSE(brisel.lCenso);
}

TEST_F(Muestra, AbreModuloLeavesTheHistoriesOpenInTheirTagOrders) {
    ASSERT_TRUE(Abre());
    EXPECT_EQ(tables::engine().OpenAliases(),
              (std::vector<std::string>{"QVHISEMP", "QVHISING", "QVHISDED"}));
    EXPECT_EQ(HisEmp().ORDSETFOCUS(), "Z4HISEMP");
    EXPECT_EQ(HisEmp().RECNO(), 12u);  // BECERRA: the first one in Z4HISEMP order
    EXPECT_EQ(tables::engine().Area("QVHISING").ORDSETFOCUS(), "Z2HISING");
    EXPECT_EQ(tables::engine().Area("QVHISDED").ORDSETFOCUS(), "Z2HISDED");
}

TEST_F(Muestra, AbreModuloRunsAgainAfterTheTablesAreClosed) {
    ASSERT_TRUE(Abre());
    // Closing every area between the two runs checks that AbreModulo reopens its tables itself and
    // reaches the same key, with no box shown.
    tables::engine().CloseAllAndSelectAreaOne();
    ASSERT_TRUE(Abre());
    EXPECT_EQ(brisel.cLlave, "15001002010");
    EXPECT_TRUE(cajas.shown.empty());
}

TEST_F(Muestra, EmployeeRecordsOfEveryVisibleEmployee) {
    ASSERT_TRUE(Abre());
    Prepara();
    std::vector<std::string> escritos;
    // The walk follows the order left in focus (Z4HISEMP), so Empleados() must list the employees
    // in that tag order.
    for (HisEmp().DBGOTOP(); !HisEmp().Eof(); HisEmp().DBSKIP()) {
        escritos.push_back(brisel.oRegistros.TextoEmpleado(HisEmp()));
    }
    ASSERT_EQ(escritos.size(), Empleados().size());
    for (std::size_t i = 0; i < escritos.size(); ++i) {
        SCOPED_TRACE(Empleados()[i].cur);
        EXPECT_EQ(escritos[i], Registro02(Empleados()[i]));
    }
}

// Registro03 writes for the employee whose record 02 came last, and only
// amounts above zero (tested before rounding).
TEST_F(Muestra, AmountRecordsFollowTheirEmployee) {
    ASSERT_TRUE(Abre());
    Prepara();
    testing_support::TempDir salida;
    const std::string archivo = salida.file("NominaInicial.txt");
    brisel.nHdl = files::FCREATE(archivo);
    ASSERT_GT(brisel.nHdl, 0);

    for (HisEmp().DBGOTOP(); !HisEmp().Eof(); HisEmp().DBSKIP()) {
        // The break leaves the area on that employee, and Eof afterwards means the employee was
        // not found.
        if (HisEmp().Field("CCCVECUR").text == "GOML800115HMCMPS09") break;
    }
    ASSERT_FALSE(HisEmp().Eof());
    // Record 02 goes out first because Registro03 writes for the employee whose record 02 came
    // last.
    files::FWRITE(brisel.nHdl, brisel.oRegistros.TextoEmpleado(HisEmp()));
    // P05, D10, Y and Z are zero or negative, so they write nothing. X at 0.004 is above zero, so
    // it is written and rounds to 00000000. P01 at 1234.56 becomes eight digits of cents:
    // 00123456.
    const std::vector<std::pair<std::string, quendral::Numero>> importes = {
        {"P01", 1234.56}, {"P02", 0.29}, {"P05", 0.0}, {"D01", 123.45},
        {"D10", -1.0},    {"X", 0.004},  {"Y", quendral::Numero(-3)}, {"Z", quendral::Numero(0)},
    };
    for (const auto& [concepto, importe] : importes) {
        // Registro03 returns true for every amount here, including those it skips.
        EXPECT_TRUE(brisel.Registro03(concepto, importe));
    }
    // Closed before the file is read, so that every write is in it.
    files::FCLOSE(brisel.nHdl);

    const std::string cur = "GOML800115HMCMPS09";
    EXPECT_EQ(tablewriter::readFile(archivo),
              Registro02(Empleados()[3]) + Registro03(cur, "P01", "00123456") +
                  Registro03(cur, "P02", "00000029") + Registro03(cur, "D01", "00012345") +
                  Registro03(cur, "X", "00000000"));
}

}  // namespace
