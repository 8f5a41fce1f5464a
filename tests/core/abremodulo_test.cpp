// AbreModulo over variants of the sample Dornavi folder: every failure it
// reports, with its message, its title, the tables open while the message is
// shown and afterwards, and the result. Each variant is a copy of the sample
// changed by byte patches, removals or extra files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Quendral/TBrisel.h"
#include "tests/core/dbf_patch.h"
#include "tests/core/entorno.h"
#include "tests/support/scripted_boxes.h"
#include "platform/files/files.h"
#include "tests/support/tablewriter.h"

namespace {

namespace fs = std::filesystem;
using Aliases = std::vector<std::string>;
using Cambio = std::function<void(const fs::path&)>;

// The separator the folder text gets.
const std::string kSep(files::Separator());

// An expected box. "{D}" in its text stands for the copy's folder.
struct Caja {
    // May hold "{D}" or "{C}", which ConCarpeta replaces with the copy's folder or its drive
    // before the comparison.
    std::string texto;
    bool tituloDelSistema;  // CVERSION; false: empty title
    Aliases abiertas;       // tables open while it is shown
};

// One row of the table: nombre becomes the test name, cambio is applied to the fresh copy, cajas
// lists the expected boxes in order, resultado is what AbreModulo must return and abiertasDespues
// lists the aliases left open after the call.
struct Variante {
    std::string nombre;
    Cambio cambio;
    std::vector<Caja> cajas;
    bool resultado;
    Aliases abiertasDespues;
    // The folder text typed, from the copy's folder; none: that folder as it
    // is, without a final separator.
    std::function<std::string(const std::string&)> texto = {};
    bool desdeLaCarpeta = false;  // run with the copy as the current folder
    // Compared only when set. The test seeds both fields with -1, so a value that AbreModulo never
    // writes shows up as -1.
    std::optional<std::pair<std::int64_t, std::int64_t>> quincenaYAxo = {};
};

// gtest names a failing variant by this instead of its bytes.
void PrintTo(const Variante& v, std::ostream* os) { *os << v.nombre; }

// No table open.
const Aliases kNinguna;
// The three history tables, which stay open after each successful run.
const Aliases kHistorias = {"QVHISEMP", "QVHISING", "QVHISDED"};

// ---- Messages
const std::string kSinModulo =
    "No se localiza el Módulo de Dornavi.\r\nNo se encuentra el archivo ejecutable trubek.exe";
const std::string kVacios = "Los campos de identificación están vacíos.";
const std::string kAxo = "La información del Módulo de Dornavi debe ser del año actual.";
const std::string kQuincena = "El número de quincena en el Módulo de Dornavi está equivocado.";
// The default folder text has no final separator, yet the message has one, so AbreModulo adds it;
// the variant whose text already ends in the separator expects the same message, with the
// separator only once.
std::string Abrir(const std::string& t) { return "No se pudo abrir el archivo {D}" + kSep + t; }
std::string Indice(const std::string& t) {
    return "No se pudo abrir el índice del archivo {D}" + kSep + t;
}
std::string Estructura(const std::string& t) {
    return "El archivo " + t + " no tiene la estructura correcta.";
}
// Shown both for a table written with no records and for one whose records are all marked deleted.
std::string SinRegistros(const std::string& t) {
    return "El archivo " + t + " no contiene registros.";
}
std::string SinEtiqueta(const std::string& t, const std::string& tag) {
    return "El índice del archivo " + t + " no tiene la etiqueta " + tag + ".";
}

// ---- Changes to the copy
Cambio Quita(const std::string& archivo) {
    // Removes the named file from the copy.
    return [=](const fs::path& d) { tablewriter::removeFile(d / archivo); };
}
Cambio Dana(const std::string& archivo) {
    // Cuts the file to its first 100 bytes.
    return [=](const fs::path& d) { tablewriter::truncateFile(d / archivo, 100); };
}
// A new file of 100 bytes that no engine can read as a table or an index.
Cambio Archivo(const std::string& archivo) {
    return [=](const fs::path& d) { std::ofstream(d / archivo) << std::string(100, 'x'); };
}
// Changes the type letter stored for one field in the table's header.
Cambio Tipo(const std::string& tabla, const std::string& campo, char tipo) {
    return [=](const fs::path& d) { dbfpatch::Dbf(d / (tabla + ".dbf")).setType(campo, tipo); };
}
Cambio Renombra(const std::string& tabla, const std::string& campo, const std::string& nombre) {
    return [=](const fs::path& d) { dbfpatch::Dbf(d / (tabla + ".dbf")).rename(campo, nombre); };
}
// The table written again with its structure and tags (name, key expression)
// but without records.
Cambio SinFilas(const std::string& tabla,
                const std::vector<std::pair<std::string, std::string>>& etiquetas = {}) {
    // Reads the field list from the table before rewriting it, so the rewritten table keeps the
    // structure it had; each tag is rebuilt over those fields from its name and key expression.
    return [=](const fs::path& d) {
        tablewriter::TableSpec plan;
        plan.fields = dbfpatch::Dbf(d / (tabla + ".dbf")).fields();
        for (const auto& [nombre, expresion] : etiquetas) {
            plan.tags.push_back(tablewriter::tagOn(plan, nombre, expresion));
        }
        tablewriter::writeTable(d, tabla, plan);
    };
}
// Marks every record from 1 to the record count as deleted; the records stay in the file, yet
// AbreModulo reports the table as having none.
Cambio TodasBorradas(const std::string& tabla) {
    return [=](const fs::path& d) {
        dbfpatch::Dbf dbf(d / (tabla + ".dbf"));
        for (std::uint32_t r = 1; r <= dbf.recordCount(); ++r) dbf.markDeleted(r);
    };
}
// Overwrites the bytes of one field in one record, counted from 1.
Cambio Bytes(const std::string& tabla, std::uint32_t registro, const std::string& campo,
             const std::string& bytes) {
    return [=](const fs::path& d) {
        dbfpatch::Dbf(d / (tabla + ".dbf")).setBytes(registro, campo, bytes);
    };
}
// The first organisation in Z1CATORG order is record 3; the first employee
// in Z4HISEMP order is record 12.
Cambio Organizacion(const std::string& campo, const std::string& bytes) {
    return Bytes("QVCATORG", 3, campo, bytes);
}
Cambio PrimerEmpleado(const std::string& campo, const std::string& bytes) {
    return Bytes("QVHISEMP", 12, campo, bytes);
}
// Renames a tag in the index's tag directory. Directory keys are stored
// without the bytes they share with the key before, so the search is for the
// stored tail; the new first byte sorts it after the others, as before.
Cambio QuitaEtiqueta(const std::string& indice, const std::string& cola) {
    // Only the first match is patched, and its first byte becomes "9"; for "4HISEMP" behind the
    // shared "Z", the tag then reads Z9HISEMP. The ASSERT ends only this lambda, so the test
    // checks for a fatal failure after applying the change.
    return [=](const fs::path& d) {
        const std::string bytes = tablewriter::readFile(d / indice);
        const std::size_t at = bytes.find(cola);
        ASSERT_NE(at, std::string::npos) << cola;
        tablewriter::patchBytes(d / indice, at, "9");
    };
}
// Applies a, then b, to the same folder.
Cambio Ambos(Cambio a, Cambio b) {
    return [=](const fs::path& d) {
        a(d);
        b(d);
    };
}
Cambio NadaCambia() {
    return [](const fs::path&) {};
}
// The fortnight field one character wide: its second byte goes to the year,
// which so reads "02010".
Cambio QuincenaDeUnCaracter(char digito) {
    // Six bytes go in from the start of CNQNAPRO, two wide, through CNANOPRO, four wide, which
    // follows it. The bytes are written before the widths change, so with 7 the fortnight reads
    // "7" and the year "02010".
    return [=](const fs::path& d) {
        dbfpatch::Dbf dbf(d / "QVHISEMP.dbf");
        dbf.setBytes(12, "CNQNAPRO", std::string(1, digito) + "02010");
        dbf.setLength("CNQNAPRO", 1);
        dbf.setLength("CNANOPRO", 5);
    };
}
// The fortnight field four characters wide, taking two from CNSUELDO N(12,2).
Cambio QuincenaDeCuatro(const std::string& texto) {
    // Fourteen bytes go in from the start of CNSUELDO, twelve wide, so the last two spill into
    // CNQNAPRO, which follows it. Once the widths change to 10 and 4, the fortnight field holds
    // texto exactly: "05  " is read as fortnight 5, while "051 " is rejected.
    return [=](const fs::path& d) {
        dbfpatch::Dbf dbf(d / "QVHISEMP.dbf");
        dbf.setBytes(12, "CNSUELDO", std::string(10, ' ') + texto);
        dbf.setLength("CNSUELDO", 10);
        dbf.setLength("CNQNAPRO", 4);
    };
}
#ifndef _WIN32
// The tables and the executable, copied into a subfolder of the copy.
Cambio EnSubcarpeta(const std::string& nombre) {
    // Copies only regular files, so the new subfolder itself and any other folder are left out;
    // the folder name keeps its trailing blank.
    return [=](const fs::path& d) {
        fs::create_directory(d / nombre);
        for (const fs::directory_entry& e : fs::directory_iterator(d)) {
            if (e.is_regular_file()) fs::copy_file(e.path(), d / nombre / e.path().filename());
        }
    };
}
#endif

// Grouped by what each row breaks, in the order AbreModulo meets it: sound folders, the
// executable, then QVCATORG, QVDATINS, the three history tables, and last the folder text.
std::vector<Variante> Variantes() {
    std::vector<Variante> v = {
        // Sound folders.
        {"SampleFolder", NadaCambia(), {}, true, kHistorias, {}, false, {{7, 2010}}},
        {"ExecutableNameInOtherCase",
         [](const fs::path& d) { fs::rename(d / "trubek.exe", d / "TRUBEK.EXE"); },
         {}, true, kHistorias},
        {"LowerCaseFieldNames",
         Ambos(Renombra("QVCATORG", "CCNOMORG", "ccnomorg"),
               Ambos(Renombra("QVCATORG", "CCCVEORG", "ccCveOrg"),
                     Renombra("QVCATORG", "CCCVEMUN", "cccvemun"))),
         {}, true, kHistorias},
        {"Year2009", PrimerEmpleado("CNANOPRO", "2009"), {}, true, kHistorias, {}, false,
         {{7, 2009}}},
        {"Fortnight05", PrimerEmpleado("CNQNAPRO", "05"), {}, true, kHistorias, {}, false,
         {{5, 2010}}},
        {"Fortnight24", PrimerEmpleado("CNQNAPRO", "24"), {}, true, kHistorias, {}, false,
         {{24, 2010}}},
        {"Fortnight05FollowedByBlanksInAWiderField", QuincenaDeCuatro("05  "), {}, true,
         kHistorias, {}, false, {{5, 2010}}},
        {"QvcensoMissing", Quita("QVCENSO.dbf"), {{Abrir("QVCENSO"), false, kHistorias}}, true,
         kHistorias},
        {"QvcensoFieldOfOtherType", Tipo("QVCENSO", "CCEDOCIV", 'N'),
         {{Estructura("QVCENSO"), false,
           {"QVHISEMP", "QVHISING", "QVHISDED", "QVCENSO"}}},
         true, kHistorias},

        // The executable.
        {"NoExecutable", Quita("trubek.exe"), {{kSinModulo, true, kNinguna}}, false, kNinguna},
        {"ExecutableIsAFolder",
         [](const fs::path& d) {
             // A folder under the executable's name is reported like a missing executable, with
             // the same message.
             tablewriter::removeFile(d / "trubek.exe");
             fs::create_directory(d / "trubek.exe");
         },
         {{kSinModulo, true, kNinguna}}, false, kNinguna},

        // QVCATORG.
        {"QvcatorgMissing", Quita("QVCATORG.dbf"), {{Abrir("QVCATORG"), false, kNinguna}}, false,
         kNinguna},
        {"QvcatorgIndexMissing", Quita("QVCATORG.cdx"),
         {{Indice("QVCATORG"), false, kNinguna}}, false, kNinguna},
        {"QvcatorgIndexDamaged", Dana("QVCATORG.cdx"), {{Abrir("QVCATORG"), false, kNinguna}},
         false, kNinguna},
        {"QvcatorgFieldOfOtherType", Tipo("QVCATORG", "CCCVEMUN", 'N'),
         {{Estructura("QVCATORG"), false, {"QVCATORG"}}}, false, kNinguna},
        {"QvcatorgFieldMissing", Renombra("QVCATORG", "CCNOMORG", "CCNOMBRE"),
         {{Estructura("QVCATORG"), false, {"QVCATORG"}}}, false, kNinguna},
        {"QvcatorgWithoutRecords", SinFilas("QVCATORG", {{"Z1CATORG", "CCCVEORG"}}),
         {{SinRegistros("QVCATORG"), true, kNinguna}}, false, kNinguna},
        {"QvcatorgAllDeleted", TodasBorradas("QVCATORG"),
         {{SinRegistros("QVCATORG"), true, kNinguna}}, false, kNinguna},
        {"QvcatorgBlankKey", Organizacion("CCCVEORG", std::string(10, ' ')),
         {{kVacios, true, kNinguna}}, false, kNinguna},
        {"QvcatorgKeyOfATab", Organizacion("CCCVEORG", "\t" + std::string(9, ' ')),
         {{kVacios, true, kNinguna}}, false, kNinguna},
        {"QvcatorgBlankName", Organizacion("CCNOMORG", std::string(80, ' ')),
         {{kVacios, true, kNinguna}}, false, kNinguna},

        // QVDATINS (opened without its index).
        {"QvdatinsMissing", Quita("QVDATINS.dbf"), {{Abrir("QVDATINS"), false, kNinguna}}, false,
         kNinguna},
        {"QvdatinsUnreadableIndexAlthoughSkipped", Archivo("QVDATINS.cdx"),
         {{Abrir("QVDATINS"), false, kNinguna}}, false, kNinguna},
        {"QvdatinsFieldOfOtherType", Tipo("QVDATINS", "CCCODPOS", 'N'),
         {{Estructura("QVDATINS"), false, {"QVDATINS"}}}, false, kNinguna},
        {"QvdatinsWithoutRecords", SinFilas("QVDATINS"),
         {{SinRegistros("QVDATINS"), true, kNinguna}}, false, kNinguna},

        // QVHISEMP.
        {"QvhisempMissing", Quita("QVHISEMP.dbf"), {{Abrir("QVHISEMP"), false, kNinguna}}, false,
         kNinguna},
        {"QvhisempIndexMissing", Quita("QVHISEMP.cdx"),
         {{Indice("QVHISEMP"), false, kNinguna}}, false, kNinguna},
        {"QvhisempDateStoredAsCharacter", Tipo("QVHISEMP", "CDFECNAC", 'C'),
         {{Estructura("QVHISEMP"), false, {"QVHISEMP"}}}, false, kNinguna},
        {"QvhisempWithoutTagZ4hisemp", QuitaEtiqueta("QVHISEMP.cdx", "4HISEMP"),
         {{SinEtiqueta("QVHISEMP", "Z4HISEMP"), true, kNinguna}}, false, kNinguna},
        {"QvhisempWithoutRecords", SinFilas("QVHISEMP", {{"Z1HISEMP", "CCRFCEMP"},
                                          {"Z4HISEMP", "CCAPEPAT+CCAPEMAT+CCNOMBRE"}}),
         {{SinRegistros("QVHISEMP"), true, kNinguna}}, false, kNinguna, {}, false, {{0, 0}}},
        {"QvhisempAllDeleted", TodasBorradas("QVHISEMP"),
         {{SinRegistros("QVHISEMP"), true, kNinguna}}, false, kNinguna, {}, false, {{0, 0}}},
        {"Year2008", PrimerEmpleado("CNANOPRO", "2008"), {{kAxo, true, kNinguna}}, false,
         kNinguna},
        {"YearBlankBeforeABadFortnight",
         Ambos(PrimerEmpleado("CNANOPRO", "    "), PrimerEmpleado("CNQNAPRO", "99")),
         {{kAxo, true, kNinguna}}, false, kNinguna},
        {"Fortnight25", PrimerEmpleado("CNQNAPRO", "25"), {{kQuincena, true, kNinguna}}, false,
         kNinguna},
        {"Fortnight00", PrimerEmpleado("CNQNAPRO", "00"), {{kQuincena, true, kNinguna}}, false,
         kNinguna},
        {"Fortnight5FollowedByABlank", PrimerEmpleado("CNQNAPRO", "5 "),
         {{kQuincena, true, kNinguna}}, false, kNinguna},
        {"FortnightBlankFollowedBy5", PrimerEmpleado("CNQNAPRO", " 5"),
         {{kQuincena, true, kNinguna}}, false, kNinguna},
        {"FortnightFieldOneCharacterWide", QuincenaDeUnCaracter('7'),
         {{kQuincena, true, kNinguna}}, false, kNinguna},
        {"Fortnight051InAWiderField", QuincenaDeCuatro("051 "), {{kQuincena, true, kNinguna}},
         false, kNinguna},

        // QVHISING: ABREDBF's message, then QVHISEMP is closed.
        {"QvhisingMissing", Quita("QVHISING.dbf"), {{Abrir("QVHISING"), false, {"QVHISEMP"}}},
         false, kNinguna},
        {"QvhisingIndexMissing", Quita("QVHISING.cdx"),
         {{Indice("QVHISING"), false, {"QVHISEMP"}}}, false, kNinguna},
        {"QvhisingWithoutTheFortnightField", Renombra("QVHISING", "CNING007", "CNXNG007"),
         {{Estructura("QVHISING"), false, {"QVHISEMP", "QVHISING"}}}, false, kNinguna},
        {"QvhisingFortnightFieldAsFloat", Tipo("QVHISING", "CNING007", 'F'),
         {{Estructura("QVHISING"), false, {"QVHISEMP", "QVHISING"}}}, false, kNinguna},
        {"QvhisingFortnightFieldAsCharacter", Tipo("QVHISING", "CNING007", 'C'),
         {{Estructura("QVHISING"), false, {"QVHISEMP", "QVHISING"}}}, false, kNinguna},
        {"QvhisingOtherFortnightMissingWithFortnight05",
         Ambos(PrimerEmpleado("CNQNAPRO", "05"), Renombra("QVHISING", "CNING005", "CNXNG005")),
         {{Estructura("QVHISING"), false, {"QVHISEMP", "QVHISING"}}}, false, kNinguna},
        {"QvhisingWithoutTagZ2hising", QuitaEtiqueta("QVHISING.cdx", "2HISING"),
         {{SinEtiqueta("QVHISING", "Z2HISING"), true, kNinguna}}, false, kNinguna},

        // QVHISDED: ABREDBF's message, then QVHISEMP and QVHISING are closed.
        {"QvhisdedMissing", Quita("QVHISDED.dbf"),
         {{Abrir("QVHISDED"), false, {"QVHISEMP", "QVHISING"}}}, false, kNinguna},
        {"QvhisdedFortnightFieldAsFloat", Tipo("QVHISDED", "CNDES007", 'F'),
         {{Estructura("QVHISDED"), false, kHistorias}}, false, kNinguna},
        {"QvhisdedWithoutTagZ2hisded", QuitaEtiqueta("QVHISDED.cdx", "2HISDED"),
         {{SinEtiqueta("QVHISDED", "Z2HISDED"), true, kNinguna}}, false, kNinguna},

        // The folder text.
        {"FolderTextEndingInItsSeparator", Quita("QVCATORG.dbf"),
         {{Abrir("QVCATORG"), false, kNinguna}}, false, kNinguna,
         [](const std::string& d) { return d + kSep; }},
#ifdef _WIN32
        // Only a backslash or a drive colon ends a folder text; Windows folder
        // names cannot end in a blank.
        {"FolderTextEndingInASlashGetsItsBackslash", Quita("QVCATORG.dbf"),
         {{"No se pudo abrir el archivo {D}/\\QVCATORG", false, kNinguna}}, false, kNinguna,
         [](const std::string& d) { return d + "/"; }},
        {"FolderTextOfADriveIsThatDrivesCurrentFolder", NadaCambia(), {}, true, kHistorias,
         [](const std::string& d) { return d.substr(0, 2); }, true},
        {"DriveTextInMessages", Quita("QVCATORG.dbf"),
         {{"No se pudo abrir el archivo {C}QVCATORG", false, kNinguna}}, false, kNinguna,
         [](const std::string& d) { return d.substr(0, 2); }, true},
#else
        {"FolderTextEndingInABlank", EnSubcarpeta("datos "), {}, true, kHistorias,
         [](const std::string& d) { return d + "/datos "; }},
#endif
        {"FolderTextWhoseFinalBlankIsKept", NadaCambia(), {{kSinModulo, true, kNinguna}}, false,
         kNinguna, [](const std::string& d) { return d + " "; }},
        {"EmptyFolderTextUsesTheCurrentFolder", NadaCambia(), {}, true, kHistorias,
         [](const std::string&) { return std::string(); }, true},
        {"EmptyFolderTextInMessages", Quita("QVCATORG.dbf"),
         {{"No se pudo abrir el archivo QVCATORG", false, kNinguna}}, false, kNinguna,
         [](const std::string&) { return std::string(); }, true},
        {"BlankFolderTextGetsNoSeparator", Archivo("  trubek.exe"),
         {{"No se pudo abrir el archivo   QVCATORG", false, kNinguna}}, false, kNinguna,
         [](const std::string&) { return std::string("  "); }, true},
    };
    return v;
}

// The base fixture sets up the tables engine for each parameter; the folder copy is made inside
// the test.
class AbreModuloVariante : public core_test::ConTablas,
                           public ::testing::WithParamInterface<Variante> {};

// "{D}" stands for the folder, "{C}" for its drive ("C:").
std::string ConCarpeta(std::string texto, const std::string& carpeta) {
    // Only the first occurrence of each marker is replaced; "{C}" takes the first two characters
    // of the folder, so "C:\..." gives "C:".
    if (const std::size_t at = texto.find("{D}"); at != std::string::npos) texto.replace(at, 3, carpeta);
    if (const std::size_t at = texto.find("{C}"); at != std::string::npos) texto.replace(at, 3, carpeta.substr(0, 2));
    return texto;
}

// Runs AbreModulo with the current folder set to the copy, and back.
bool AbreDesde(quendral::TBrisel& brisel, const std::string& texto, const fs::path& carpeta) {
    // The current folder is put back after the call, so the next variant starts where this one
    // did.
    const fs::path antes = fs::current_path();
    fs::current_path(carpeta);
    const bool resultado = brisel.AbreModulo(texto);
    fs::current_path(antes);
    return resultado;
}

TEST_P(AbreModuloVariante, ShowsItsMessagesAndLeavesTheTablesAsExpected) {
    const Variante& v = GetParam();
    tablewriter::TempDir copia = tablewriter::copyFolder(core_test::kMuestra);
    v.cambio(copia.path());
    // An ASSERT inside a change lambda returns only from the lambda, so its failure is caught
    // here, before the run.
    ASSERT_FALSE(HasFatalFailure());
    testing_support::ScriptedBoxes cajas;
    cajas.recordOpenTables();
    quendral::TBrisel brisel;
    // Seeded so that a run that never sets these fields leaves -1, which differs from any expected
    // value.
    brisel.nQna = brisel.nAxo = -1;

    const std::string carpeta = copia.path().string();
    // With no text function, the folder is passed as it is, without a final separator.
    const std::string texto = v.texto ? v.texto(carpeta) : carpeta;
    const bool resultado =
        v.desdeLaCarpeta ? AbreDesde(brisel, texto, copia.path()) : brisel.AbreModulo(texto);

    EXPECT_EQ(resultado, v.resultado);
    ASSERT_EQ(cajas.shown.size(), v.cajas.size());
    for (std::size_t i = 0; i < v.cajas.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i + 1));
        const testing_support::ShownBox& caja = cajas.shown[i];
        // Every expected box is an information box; only its title tells the two kinds of message
        // apart.
        EXPECT_EQ(caja.kind, testing_support::ShownBox::Kind::Info);
        EXPECT_EQ(caja.text, ConCarpeta(v.cajas[i].texto, carpeta));
        // Boxes flagged with the system title carry brisel's CVERSION; the others have an empty
        // title.
        EXPECT_EQ(caja.title, v.cajas[i].tituloDelSistema ? brisel.CVERSION : "");
        EXPECT_EQ(caja.openAliases, v.cajas[i].abiertas);
    }
    EXPECT_EQ(tables::engine().OpenAliases(), v.abiertasDespues);
    // Checked for every variant, successful or not.
    EXPECT_FALSE(brisel.lCenso);
    if (v.quincenaYAxo) {
        EXPECT_EQ(brisel.nQna, v.quincenaYAxo->first);
        EXPECT_EQ(brisel.nAxo, v.quincenaYAxo->second);
    }
}

// Each variant's nombre becomes its test name, so every name must be unique and usable as a gtest
// name.
INSTANTIATE_TEST_SUITE_P(Carpeta, AbreModuloVariante, ::testing::ValuesIn(Variantes()),
                         [](const ::testing::TestParamInfo<Variante>& info) {
                             return info.param.nombre;
                         });

}  // namespace
