// The export run on the sample Dornavi folder, with a window that has no
// screen: the whole file, the window's texts, the replace question, stopping,
// the run clock across midnight, create and write failures, the source
// tables left untouched, and no payroll file left incomplete nor put in the
// place of a file of the Dornavi folder.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "Quendral/TBrisel.h"
#include "Quendral/ajustes.h"
#include "Quendral/mensajes.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"
#include "platform/window/null_display.h"
#include "tests/core/dbf_patch.h"
#include "tests/support/muestra_esperada.h"
#include "tests/support/scripted_boxes.h"
#include "tests/proceso/copia_de_la_muestra.h"
#include "tests/support/tablewriter.h"
#ifdef _WIN32
#include "tests/support/spellings_win32.h"
#endif

namespace {

using muestra::Ancho;
using testing_support::ShownBox;

const std::string kTitulo = quendral::TBrisel{}.CVERSION;

// The amount records of each employee in fortnight 07: own RFC only, amounts
// above zero, incomes in Z2HISING order, then deductions in Z2HISDED order.
const std::map<std::string, std::vector<std::pair<std::string, std::string>>>& Importes() {
    static const std::map<std::string, std::vector<std::pair<std::string, std::string>>> importes = {
        {"BECE830404MDFCJL04", {{"D01", "00004567"}}},
        {"DIZE700707HMCZVL02", {{"P01", "00250050"}}},
        {"ESSA720202HMCSLL09", {{"P01", "00000199"}}},
        {"GOML800115HMCMPS09", {{"P01", "00123456"}, {"P02", "00000029"}, {"D01", "00012345"}}},
        {"HEJJ850720HMCRRS01", {{"P01", "00500000"}, {"P03", "00015075"}, {"D01", "00123456"}}},
        {"LOMM771212MJCPRR07",
         {{"P01", "00300000"}, {"P01", "00025000"}, {"P04", "00001234"}, {"D04", "00000001"}}},
        {"MUNO750203MNELXR02", {{"P01", "00000001"}}},
        {"NUNN801010MNENVR05", {{"P123", "00004500"}}},
        {"PESJ690315HXXRNN05", {{"P01", "99999999"}, {"D01", "00005000"}}},
        {"VAQP910909HMCZXD01", {{"P01", "00180040"}, {"D01", "00000029"}}},
    };
    return importes;
}

std::string Cabecera(const std::string& clave, const std::string& fecha) {
    return Ancho("01010117" + clave + "03" + "0000001" + fecha, 700) + "\r\n";
}

// Employee group i (in Z4HISEMP order): record 02 and its amount records.
std::string Grupo(std::size_t i) {
    const muestra::Esperado& e = muestra::Empleados()[i];
    std::string grupo = muestra::Registro02(e);
    auto it = Importes().find(e.cur);
    if (it != Importes().end()) {
        for (const auto& [concepto, centavos] : it->second) {
            grupo += muestra::Registro03(e.cur, concepto, centavos);
        }
    }
    return grupo;
}

std::string ArchivoCompleto(const std::string& clave) {
    std::string archivo = Cabecera(clave, "20100105");
    for (std::size_t i = 0; i < muestra::Empleados().size(); ++i) archivo += Grupo(i);
    return archivo;
}

void Escribe(const std::string& archivo, const std::string& bytes) {
    std::ofstream(archivo, std::ios::binary) << bytes;
}

// A clock that moves on by a fixed step at each reading of the time of day.
class RelojPorPasos : public platform::Clock {
public:
    RelojPorPasos(double inicio, double paso) : segundos_(inicio), paso_(paso) {}
    platform::Date today() const override { return {2010, 1, 5}; }
    double secondsSinceMidnight() const override {
        const double ahora = segundos_;
        segundos_ += paso_;
        if (segundos_ >= 86400) segundos_ -= 86400;
        return ahora;
    }

private:
    mutable double segundos_;
    double paso_;
};

class Corrida : public ::testing::Test, protected CopiaDeLaMuestra {
protected:
    void SetUp() override {
        quendral::AjustesDelProceso();
        platform::setClock(&reloj);
        cajas.recordOpenTables();
        brisel.oWnd = &pantalla;
        pantalla.SetText("Directorio", carpeta.path().string() + "/");
        pantalla.SetText("Destino", destino);
        pantalla.SetText("Clave", "1234");
        pantalla.Hide("Detener");  // as the window creates it
        antes = tablewriter::snapshotFolder(carpeta.path());
    }
    void TearDown() override {
        EXPECT_TRUE(tables::engine().OpenAliases().empty());
        EXPECT_EQ(tablewriter::snapshotFolder(carpeta.path()), antes)
            << "a source table was changed";
    }

    bool Procesa2() {
        return brisel.Procesa2(carpeta.path().string() + "/", destino, "0001234");
    }
    std::string Salida() const { return tablewriter::readFile(destino); }

    RelojPorPasos reloj{36000, 0.25};  // 10:00:00, a reading every quarter second
    tablewriter::FolderSnapshot antes;
};

TEST_F(Corrida, WritesTheWholeFileAndReportsTheEnd) {
    ASSERT_TRUE(brisel.Procesa());
    EXPECT_EQ(Salida(), ArchivoCompleto("0001234"));
    ASSERT_EQ(cajas.shown.size(), 1u);
    EXPECT_EQ(cajas.shown[0].text, "Proceso terminado.");
    EXPECT_EQ(cajas.shown[0].title, "");
    EXPECT_TRUE(cajas.shown[0].openAliases.empty()) << "the tables close before the end box";

    EXPECT_EQ(pantalla.Text("Institucion"),
              "(1500100) Servicios Educativos Integrados al Estado de México - Educación Básica");
    EXPECT_EQ(pantalla.Text("Periodo"), "Quincena 07 del 2010");
    EXPECT_EQ(pantalla.Text("Total"), "13 empleados.");
    EXPECT_EQ(pantalla.Text("Registros"), "Proceso terminado.");
    EXPECT_EQ(pantalla.Text("Inicio"), "10:00:00");
    EXPECT_EQ(pantalla.Text("Faltante"), "00:00:00");
    EXPECT_EQ(pantalla.Range("Progress"), 13);
    EXPECT_EQ(pantalla.Value("Progress"), 13);
    EXPECT_EQ(pantalla.Value("Tab"), 3);
    EXPECT_TRUE(pantalla.Enabled("Analizar"));
    EXPECT_FALSE(pantalla.Visible("Detener"));
    EXPECT_EQ(brisel.nHdl, 0);
    EXPECT_FALSE(brisel.lCancelar);
}

// The end message shows while the run is still in progress: a start request
// made from it (a second "Generar") is dropped, touching nothing.
TEST_F(Corrida, AStartRequestDuringTheRunIsDropped) {
    struct PideOtraCorrida : testing_support::ScriptedBoxes {
        quendral::TBrisel* brisel = nullptr;
        std::vector<bool> respuestas;
        void Info(const std::string& text, const std::string& title) override {
            if (respuestas.empty()) respuestas.push_back(brisel->Procesa());
            ScriptedBoxes::Info(text, title);
        }
    } cajasDeLaCorrida;
    cajasDeLaCorrida.brisel = &brisel;

    ASSERT_TRUE(brisel.Procesa());
    EXPECT_EQ(cajasDeLaCorrida.respuestas, std::vector<bool>{true});
    ASSERT_EQ(cajasDeLaCorrida.shown.size(), 1u);
    EXPECT_EQ(cajasDeLaCorrida.shown[0].text, "Proceso terminado.");
    EXPECT_EQ(pantalla.Text("Total"), "13 empleados.");
    EXPECT_EQ(Salida(), ArchivoCompleto("0001234"));
    EXPECT_FALSE(brisel.lCorriendo);
}

TEST_F(Corrida, AnUntouchedKeyGivesSevenZeros) {
    pantalla.SetText("Clave", "");
    brisel.Procesa();
    EXPECT_EQ(Salida().substr(0, 17), "010101170000000" "03");
}

TEST_F(Corrida, ReplaceQuestionAnsweredNoLeavesTheFileAndOpensNothing) {
    Escribe(destino, "anterior");
    pantalla.SetText("Institucion", "algo");
    cajas.answers = {false};
    EXPECT_FALSE(brisel.Procesa());
    EXPECT_EQ(Salida(), "anterior");
    ASSERT_EQ(cajas.shown.size(), 1u);
    EXPECT_EQ(cajas.shown[0].kind, ShownBox::Kind::YesNo);
    EXPECT_EQ(cajas.shown[0].text,
              "¡¡¡ El archivo " + destino + " ya existe !!!\r\n¿Desea reemplazarlo?");
    EXPECT_EQ(cajas.shown[0].title, kTitulo);
    EXPECT_TRUE(cajas.shown[0].openAliases.empty());
    EXPECT_EQ(pantalla.Text("Institucion"), "");
    EXPECT_EQ(pantalla.Value("Tab"), 3);
}

TEST_F(Corrida, ReplaceQuestionAnsweredYesReplacesTheFile) {
    Escribe(destino, std::string(5000, 'x'));
    cajas.answers = {true};
    brisel.Procesa();
    EXPECT_EQ(Salida(), ArchivoCompleto("0001234"));
}

TEST_F(Corrida, AStopFromTheFirstMessagesLeavesOneCompleteEmployee) {
    pantalla.onMessages = [this] { brisel.lCancelar = true; };
    EXPECT_TRUE(Procesa2());
    EXPECT_EQ(Salida(), Cabecera("0001234", "20100105") + Grupo(0));
    EXPECT_EQ(pantalla.Text("Registros"), "Proceso cancelado con 1 empleados procesados");
    EXPECT_EQ(pantalla.Text("Faltante"), "");
    EXPECT_EQ(pantalla.Text("Final"), "");
    ASSERT_EQ(cajas.shown.size(), 1u);
    EXPECT_EQ(cajas.shown[0].text, "¡¡¡ Proceso cancelado !!!");
    EXPECT_EQ(cajas.shown[0].title, "");
    EXPECT_TRUE(brisel.lCancelar);
}

TEST_F(Corrida, ClosingTheWindowDuringARunStopsWithoutAnEndBox) {
    int llamadas = 0;
    pantalla.onMessages = [&] {
        if (++llamadas < 2) return;  // the first messages come with "Detener" shown
        brisel.lCancelar = true;
        pantalla.closing = true;
    };
    EXPECT_TRUE(Procesa2());
    EXPECT_EQ(Salida(), Cabecera("0001234", "20100105") + Grupo(0));
    EXPECT_TRUE(cajas.shown.empty());
}

// A close that arrives while "Detener" is being shown, before the loop:
// no employee is written and no end box is shown.
TEST_F(Corrida, ClosingBeforeTheFirstEmployeeWritesOnlyTheHeader) {
    pantalla.onMessages = [this] {
        brisel.lCancelar = true;
        pantalla.closing = true;
    };
    EXPECT_TRUE(Procesa2());
    EXPECT_EQ(Salida(), Cabecera("0001234", "20100105"));
    EXPECT_TRUE(brisel.lCancelar);
    EXPECT_TRUE(cajas.shown.empty());
}

// The run clock goes on past midnight: a run that starts at 23:59:50 and
// reads the clock every 10 seconds.
TEST_F(Corrida, TimeTextsAcrossMidnight) {
    RelojPorPasos medianoche(86390, 10);
    platform::setClock(&medianoche);
    std::vector<std::vector<std::string>> vistos;
    pantalla.onMessages = [&] {
        vistos.push_back({pantalla.Text("Tiempo"), pantalla.Text("Faltante"), pantalla.Text("Final")});
    };
    ASSERT_TRUE(Procesa2());
    EXPECT_EQ(pantalla.Text("Inicio"), "23:59:50");
    // "Detener" shown: the first pending messages, before any employee.
    ASSERT_EQ(vistos.size(), 1u + 13u + 1u);
    // Employee 1 at 00:00:00: 10 s of 13 employees, estimate 130 s.
    EXPECT_EQ(vistos[1], (std::vector<std::string>{"00:00:10", "00:02:00", "00:02:00"}));
    // Employee 3 at 00:00:20: 30 s, estimate INT(30 x 13 / 3) = 130 s.
    EXPECT_EQ(vistos[3], (std::vector<std::string>{"00:00:30", "00:01:40", "00:02:00"}));
    // The end: 140 s after the start.
    EXPECT_EQ(pantalla.Text("Tiempo"), "00:02:20");
    EXPECT_EQ(pantalla.Text("Faltante"), "00:00:00");
    EXPECT_EQ(pantalla.Text("Final"), "00:02:10");
}

// Employees that end within the same elapsed second leave the time texts as
// they were; while the clock reads the start second none is set.
TEST_F(Corrida, TimeTextsChangeOnlyWithTheElapsedSecond) {
    RelojPorPasos quieto(36000, 0);
    platform::setClock(&quieto);
    ASSERT_TRUE(Procesa2());
    EXPECT_EQ(pantalla.Text("Tiempo"), "00:00:00");
    EXPECT_EQ(pantalla.Text("Faltante"), "00:00:00");
    EXPECT_EQ(pantalla.Text("Final"), pantalla.Text("Inicio"));
}

TEST_F(Corrida, ACreateFailureClosesTheTablesAndTellsWhy) {
    struct Caso {
        std::string destino;
        std::string mensaje;
    };
    const std::vector<Caso> casos = {
        {otra.path().string(), "¡¡¡ No se pudo crear el archivo " + otra.path().string() + " !!!"},
        {otra.file("falta/NominaInicial.txt"),
         "¡¡¡ No se pudo crear el archivo " + otra.file("falta/NominaInicial.txt") + " !!!"},
        {"", "¡¡¡ No se pudo crear el archivo  !!!"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.destino);
        cajas.shown.clear();
        EXPECT_FALSE(brisel.Procesa2(carpeta.path().string() + "/", caso.destino, "0001234"));
        ASSERT_EQ(cajas.shown.size(), 1u);
        EXPECT_EQ(cajas.shown[0].text, caso.mensaje);
        EXPECT_EQ(cajas.shown[0].title, kTitulo);
        EXPECT_TRUE(cajas.shown[0].openAliases.empty());
        EXPECT_LT(brisel.nHdl, 0);
        EXPECT_TRUE(pantalla.Enabled("Analizar"));
        EXPECT_EQ(pantalla.Text("Institucion"), "");
    }
}

TEST_F(Corrida, AnOutputPathOfBlanksIsTrimmedToNothing) {
    pantalla.SetText("Destino", "   ");
    brisel.Procesa();
    ASSERT_EQ(cajas.shown.size(), 1u);
    EXPECT_EQ(cajas.shown[0].text, "¡¡¡ No se pudo crear el archivo  !!!");
}

// The payroll file never replaces a file of the Dornavi folder, whatever
// name reaches it, nor anything that is not a regular file; each refusal is
// the create-failure message, with nothing created or changed.
TEST_F(Corrida, TheOutputNeverReplacesAModuleFileNorAnythingButARegularFile) {
    namespace fs = std::filesystem;
    struct Caso {
        std::string nombre;
        std::string destino;
    };
    std::vector<Caso> casos;
    for (const auto& [archivo, bytes] : antes) {
        if (archivo == "README.md") continue;
        const fs::path original = carpeta.path() / archivo;
        fs::create_hard_link(original, otra.path() / ("duro-" + archivo));
        casos.push_back({archivo, original.string()});
        casos.push_back({"hard link to " + archivo, otra.file("duro-" + archivo)});
#ifdef _WIN32
        for (const auto& [como, ruta] : testing_support::OtherSpellings(carpeta.path().string(), archivo)) {
            EXPECT_NE(ruta, original.string()) << como;
            casos.push_back({como + " of " + archivo, ruta});
        }
#else
        fs::create_symlink(original, otra.path() / ("simbolico-" + archivo));
        casos.push_back({"symbolic link to " + archivo, otra.file("simbolico-" + archivo)});
#endif
    }
    fs::create_directory(otra.path() / "carpeta");
    casos.push_back({"folder", otra.file("carpeta")});
#ifdef _WIN32
    ASSERT_EQ(casos.size(), 5u * 12u + 1u);  // eleven table and index files, trubek.exe
    // Device names, wherever they stand and whatever their extension.
    for (const std::string& dispositivo : {std::string("NUL"), otra.file("nul.txt"), std::string("\\\\.\\NUL")}) {
        casos.push_back({"device " + dispositivo, dispositivo});
    }
#else
    ASSERT_EQ(casos.size(), 3u * 12u + 1u);  // eleven table and index files, trubek.exe
    ASSERT_EQ(::mkfifo(otra.file("fifo").c_str(), 0666), 0);
    fs::create_symlink("/dev/null", otra.path() / "nulo");
    casos.push_back({"FIFO", otra.file("fifo")});
    casos.push_back({"device", "/dev/null"});
    casos.push_back({"symbolic link to a device", otra.file("nulo")});
#endif
    std::set<std::string> enOtra;
    for (const auto& entrada : fs::directory_iterator(otra.path())) {
        enOtra.insert(entrada.path().filename().string());
    }

    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        cajas.shown.clear();
        EXPECT_FALSE(brisel.Procesa2(carpeta.path().string() + "/", caso.destino, "0001234"));
        ASSERT_EQ(cajas.shown.size(), 1u);
        EXPECT_EQ(cajas.shown[0].text, "¡¡¡ No se pudo crear el archivo " + caso.destino + " !!!");
        EXPECT_EQ(cajas.shown[0].title, kTitulo);
        EXPECT_LT(brisel.nHdl, 0);
        EXPECT_EQ(tablewriter::snapshotFolder(carpeta.path()), antes);
        std::set<std::string> ahora;
        for (const auto& entrada : fs::directory_iterator(otra.path())) {
            ahora.insert(entrada.path().filename().string());
        }
        EXPECT_EQ(ahora, enOtra) << "a payroll file was left";
    }
    EXPECT_TRUE(fs::is_empty(otra.path() / "carpeta"));
#ifndef _WIN32
    EXPECT_TRUE(fs::is_fifo(otra.file("fifo")));
#endif
}

// A table whose open failed was still found by the folder check: QVCENSO,
// which does not count, marked read-only (which root could still truncate).
TEST_F(Corrida, ATableWhoseOpenFailedIsNotReplacedEither) {
    const std::string censo = carpeta.file("QVCENSO.dbf");
    std::filesystem::permissions(censo, std::filesystem::perms::owner_read);
    const std::string cCarpeta = carpeta.path().string() + std::string(files::Separator());
    EXPECT_FALSE(brisel.Procesa2(cCarpeta, censo, "0001234"));
    ASSERT_EQ(cajas.shown.size(), 2u);
    EXPECT_EQ(cajas.shown[0].text, "No se pudo abrir el archivo " + cCarpeta + "QVCENSO");
    EXPECT_EQ(cajas.shown[1].text, "¡¡¡ No se pudo crear el archivo " + censo + " !!!");
}

// A run that fails after the create removes the payroll file, and its message
// says so; the first line names the failure.
TEST_F(Corrida, AFailedRunRemovesItsFileAndSaysSo) {
    const std::string escritura = "¡¡¡ No se pudo escribir el archivo " + destino + " !!!";
    const std::string completo = ArchivoCompleto("0001234");
    const std::string eliminado = "\r\nEl archivo incompleto se eliminó.";
    struct Caso {
        std::string nombre;
        std::optional<std::uint64_t> limite;  // bytes the device takes
        bool indiceFalla;                     // the index of QVHISING fails during the run
        std::string mensaje;
    };
    const std::vector<Caso> casos = {
        {"fails inside the header", 100, false, escritura + eliminado},
        {"fails after the header and one group", 702 + Grupo(0).size(), false, escritura + eliminado},
        {"fails when the close sends the last bytes", completo.size() - 1, false, escritura + eliminado},
        {"index found not to match during the run", std::nullopt, true,
         quendral::TextoIndiceNoCorresponde("QVHISING") + eliminado},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        cajas.shown.clear();
        int mensajes = 0;
        pantalla.onMessages = [&] {
            // The first messages come with "Detener" shown, before the loop.
            if (caso.indiceFalla && ++mensajes == 3) throw tables::IndexMismatch("QVHISING", "leaf chain");
        };
        files::FailWritesAfter(caso.limite);
        EXPECT_FALSE(Procesa2());
        ASSERT_EQ(cajas.shown.size(), 1u);
        EXPECT_EQ(cajas.shown[0].text, caso.mensaje);
        EXPECT_EQ(cajas.shown[0].title, kTitulo);
        EXPECT_TRUE(cajas.shown[0].openAliases.empty());
        EXPECT_FALSE(std::filesystem::exists(destino));
        EXPECT_TRUE(pantalla.Enabled("Analizar"));
        EXPECT_FALSE(pantalla.Visible("Detener"));
        EXPECT_EQ(brisel.nHdl, 0);
    }
}

TEST_F(Corrida, AFileThatCannotBeRemovedIsSaidToBeIncomplete) {
    const std::uint64_t limite = 702 + Grupo(0).size();
    files::FailWritesAfter(limite);
    files::FailRemovals(true);
    EXPECT_FALSE(Procesa2());
    ASSERT_EQ(cajas.shown.size(), 1u);
    EXPECT_EQ(cajas.shown[0].text, "¡¡¡ No se pudo escribir el archivo " + destino +
                                       " !!!\r\nEl archivo quedó incompleto.");
    EXPECT_EQ(Salida(), ArchivoCompleto("0001234").substr(0, limite));
}

TEST_F(Corrida, FailedChecksLeaveAnExistingFileAlone) {
    Escribe(destino, "anterior");
    tablewriter::removeFile(carpeta.path() / "trubek.exe");
    cajas.answers = {true};
    brisel.Procesa();
    EXPECT_EQ(Salida(), "anterior");
    ASSERT_EQ(cajas.shown.size(), 2u);
    EXPECT_EQ(pantalla.Text("Periodo"), "");
    EXPECT_FALSE(pantalla.Visible("Detener"));
    antes.erase("trubek.exe");
}

// The P01 income of GOML800115HMCMPS09 (QVHISING record 1, 1234.56) with
// other texts in its amount field. Plain texts are taken by their cents, the
// others by the value the engine reads from them, the number at the start of
// the text as VAL reads it; either way the record is the one of that value,
// and written only above zero.
TEST_F(Corrida, EveryFormOfAmountTextGivesTheRecordOfItsValue) {
    const std::string cur = "GOML800115HMCMPS09";
    const struct {
        std::string texto;
        std::string centavos;  // "": no record
    } casos[] = {
        {"      1234.5", "00123450"}, {"        1234", "00123400"}, {"        0.29", "00000029"},
        {"   999999.99", "99999999"}, {"  1000000.00", "********"}, {"    12345678", "********"},
        {"       1.005", "00000101"}, {"       0.004", "00000000"}, {"  999999.995", "********"},
        {"       +7.25", "00000725"}, {"        1,25", "00000100"}, {"          .5", "00000050"},
        {"          5.", "00000500"}, {"       -0.00", ""},         {"      -15.50", ""},
        {"      -     ", ""},         {"            ", ""},         {"         1e3", "00000100"},
        {"     1.5E+03", "00000150"}, {"    1,000.50", "00000100"}, {"        0x10", ""},
        {"         inf", ""},         {"         NaN", ""},         {"     12 .345", "00001200"},
    };
    const std::string original = muestra::Registro03(cur, "P01", "00123456");
    for (const auto& c : casos) {
        SCOPED_TRACE('"' + c.texto + '"');
        dbfpatch::Dbf(carpeta.path() / "QVHISING.dbf").setBytes(1, "CNING007", c.texto);
        ASSERT_TRUE(Procesa2());
        std::string esperado = ArchivoCompleto("0001234");
        esperado.replace(esperado.find(original), original.size(),
                         c.centavos.empty() ? "" : muestra::Registro03(cur, "P01", c.centavos));
        EXPECT_EQ(Salida(), esperado);
    }
    antes = tablewriter::snapshotFolder(carpeta.path());
}

TEST_F(Corrida, TwoRunsInARowGiveTheSameFile) {
    pantalla.onMessages = [this] { brisel.lCancelar = true; };
    ASSERT_TRUE(Procesa2());
    pantalla.onMessages = nullptr;
    cajas.shown.clear();
    ASSERT_TRUE(Procesa2());
    EXPECT_FALSE(brisel.lCancelar);
    EXPECT_EQ(Salida(), ArchivoCompleto("0001234"));
}

}  // namespace
