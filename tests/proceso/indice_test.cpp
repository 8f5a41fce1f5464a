// Indexes that no longer match their tables, as the Dornavi module leaves
// them when it stops during an update: keys lost with a leaf, a leaf cut out
// of the chain, a key that names another record, a record without a key,
// keys whose records were exchanged. None may give a payroll with people
// missing or written twice: the folder check refuses what its key count
// sees, the run stops at what only a walk sees. Each case runs on a copy of
// the sample folder (QVHISING made several leaves long), whose files must
// keep their bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Quendral/TBrisel.h"
#include "Quendral/ajustes.h"
#include "Quendral/mensajes.h"
#include "Quendral/reloj.h"
#include "platform/tables/tables.h"
#include "platform/window/null_display.h"
#include "tests/core/dbf_patch.h"
#include "tests/support/cdx_patch.h"
#include "tests/support/scripted_boxes.h"
#include "tests/proceso/copia_de_la_muestra.h"
#include "tests/support/tablewriter.h"

namespace {

namespace fs = std::filesystem;


// The table and the tag that each case damages.
struct Tabla {
    std::string nombre;
    std::string etiqueta;
};
const Tabla kEmpleados{"QVHISEMP", "Z4HISEMP"};
const Tabla kIngresos{"QVHISING", "Z2HISING"};

using Dano = std::function<void(const fs::path& carpeta, const Tabla& tabla)>;

struct Caso {
    std::string nombre;
    Tabla tabla;
    Dano dano;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

cdxpatch::Cdx Indice(const fs::path& carpeta, const Tabla& t) { return cdxpatch::Cdx(carpeta / (t.nombre + ".cdx")); }

// The tag's leaves, at least three of them (the cases below need a middle one).
std::vector<std::uint32_t> Hojas(const fs::path& carpeta, const Tabla& t) {
    const std::vector<std::uint32_t> hojas = Indice(carpeta, t).Leaves(t.etiqueta);
    if (hojas.size() < 3) throw std::logic_error(t.etiqueta + " has fewer than three leaves");
    return hojas;
}

void HojaSinClaves(const fs::path& carpeta, const Tabla& t) { Indice(carpeta, t).SetKeyCount(Hojas(carpeta, t)[1], 0); }

void CadenaSaltaUnaHoja(const fs::path& carpeta, const Tabla& t) {
    const std::vector<std::uint32_t> hojas = Hojas(carpeta, t);
    Indice(carpeta, t).SetRight(hojas[0], hojas[2]);
}

// The first key of the middle leaf names the record of the second.
void ClaveDeOtroRegistro(const fs::path& carpeta, const Tabla& t) {
    cdxpatch::Cdx indice = Indice(carpeta, t);
    const std::uint32_t hoja = Hojas(carpeta, t)[1];
    indice.SetRecord(hoja, 0, indice.Records(hoja).at(1));
}

void RegistroSinClave(const fs::path& carpeta, const Tabla& t) {
    dbfpatch::Dbf(carpeta / (t.nombre + ".dbf")).appendCopyOf(1);
}

// The first and the last key of the last leaf exchange their records: every
// record keeps one key, so the count holds; a walk that reads them does not.
void RegistrosIntercambiados(const fs::path& carpeta, const Tabla& t) {
    cdxpatch::Cdx indice = Indice(carpeta, t);
    const std::uint32_t hoja = Hojas(carpeta, t).back();
    const std::vector<std::uint32_t> registros = indice.Records(hoja);
    indice.SetRecord(hoja, 0, registros.back());
    indice.SetRecord(hoja, static_cast<int>(registros.size()) - 1, registros.front());
}

std::vector<Caso> PorTabla(const std::vector<std::pair<std::string, Dano>>& danos) {
    std::vector<Caso> casos;
    for (const Tabla& t : {kEmpleados, kIngresos}) {
        for (const auto& [nombre, dano] : danos) casos.push_back({t.nombre + nombre, t, dano});
    }
    return casos;
}

// Faults the folder check's key count finds, before the payroll file exists.
std::vector<Caso> AntesDeLaCorrida() {
    return PorTabla({{"LeafWithoutKeys", HojaSinClaves},
                     {"ChainSkipsALeaf", CadenaSaltaUnaHoja},
                     {"KeyNamesAnotherRecord", ClaveDeOtroRegistro},
                     {"RecordWithoutKey", RegistroSinClave}});
}

// Faults that only the run's walks find.
std::vector<Caso> DuranteLaCorrida() { return PorTabla({{"RecordsExchanged", RegistrosIntercambiados}}); }

class IndiceDanado : public ::testing::TestWithParam<Caso>, protected CopiaDeLaMuestra {
protected:
    void SetUp() override {
        quendral::AjustesDelProceso();
        tables::engine().CloseAllAndSelectAreaOne();
        quendral::ReiniciaReloj();
        cajas.recordOpenTables();
        brisel.oWnd = &pantalla;
        pantalla.Hide("Detener");
        dbfpatch::thickenHistory(carpeta.path(), "QVHISING",
                                 {{"Z1HISING", "CCCVEING"}, {"Z2HISING", "CCCVEORG+CCANOPRO+CCRFCEMP+CCCVEING"}},
                                 300);
    }

    // Damages the copy, runs, and checks what every ending shares: false,
    // one box with the system's title shown after every table was closed,
    // and the folder as the damage left it.
    void CorreDanado() {
        GetParam().dano(carpeta.path(), GetParam().tabla);
        const auto antes = tablewriter::snapshotFolder(carpeta.path());
        EXPECT_FALSE(brisel.Procesa2(carpeta.path().string() + "/", destino, "0001234"));
        ASSERT_EQ(cajas.shown.size(), 1u);
        EXPECT_EQ(cajas.shown[0].title, brisel.CVERSION);
        EXPECT_TRUE(cajas.shown[0].openAliases.empty());
        EXPECT_TRUE(tables::engine().OpenAliases().empty());
        EXPECT_EQ(tablewriter::snapshotFolder(carpeta.path()), antes) << "a source file was changed";
    }

};

class AntesDeCrear : public IndiceDanado {};
class DuranteElRecorrido : public IndiceDanado {};

TEST_P(AntesDeCrear, TheFolderCheckRefusesTheIndexAndNoFileIsMade) {
    CorreDanado();
    ASSERT_EQ(cajas.shown.size(), 1u);
    EXPECT_EQ(cajas.shown[0].text, quendral::TextoIndiceNoCorresponde(GetParam().tabla.nombre));
    EXPECT_FALSE(fs::exists(destino));
}

TEST_P(DuranteElRecorrido, TheRunStopsAsAFailedWriteDoes) {
    CorreDanado();
    ASSERT_EQ(cajas.shown.size(), 1u);
    EXPECT_EQ(cajas.shown[0].text,
              quendral::TextoIndiceNoCorresponde(GetParam().tabla.nombre) + "\r\nEl archivo incompleto se eliminó.");
    EXPECT_FALSE(fs::exists(destino)) << "the incomplete payroll file was left";
    EXPECT_TRUE(pantalla.Enabled("Analizar"));
    EXPECT_FALSE(pantalla.Visible("Detener"));
    EXPECT_EQ(brisel.nHdl, 0);
}

// The copy with QVHISING written again, undamaged, gives the sample's own
// payroll: the cases above fail by their damage alone.
TEST_F(IndiceDanado, TheUndamagedCopyGivesTheSamplesPayroll) {
    testing_support::TempDir muestra = tablewriter::copyFolder(CopiaDeLaMuestra::kMuestra);
    const std::string esperado = otra.file("esperado.txt");
    ASSERT_TRUE(brisel.Procesa2(muestra.path().string() + "/", esperado, "0001234"));
    ASSERT_TRUE(brisel.Procesa2(carpeta.path().string() + "/", destino, "0001234"));
    EXPECT_EQ(tablewriter::readFile(destino), tablewriter::readFile(esperado));
    for (const Tabla& t : {kEmpleados, kIngresos}) EXPECT_GE(Indice(carpeta.path(), t).Leaves(t.etiqueta).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Indices, AntesDeCrear, ::testing::ValuesIn(AntesDeLaCorrida()),
                         [](const auto& info) { return info.param.nombre; });
INSTANTIATE_TEST_SUITE_P(Indices, DuranteElRecorrido, ::testing::ValuesIn(DuranteLaCorrida()),
                         [](const auto& info) { return info.param.nombre; });

}  // namespace
