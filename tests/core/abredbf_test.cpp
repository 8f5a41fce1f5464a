// ABREDBF called directly: what it leaves open and current, and the cases
// that AbreModulo's lists never reach (an empty list, a repeated field name,
// an alias already in use, a folder text without its separator).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Quendral/abredbf.h"
#include "tests/core/dbf_patch.h"
#include "tests/core/entorno.h"
#include "tests/support/scripted_boxes.h"
#include "platform/files/files.h"
#include "tests/support/tablewriter.h"

namespace {

namespace fs = std::filesystem;
using quendral::ABREDBF;
using quendral::ListaCampos;
using Aliases = std::vector<std::string>;

// The three character fields that each test expects QVCATORG to have, given as name and type
// letter.
const ListaCampos kCatOrg = {{"CCNOMORG", "C"}, {"CCCVEORG", "C"}, {"CCCVEMUN", "C"}};

// Each test works on its own copy of the sample folder, so patches, renames and permission changes
// never reach another test.
class Abredbf : public core_test::ConTablas {
protected:
    // The base setup runs first; only then does the box recorder start noting, for each box, the
    // aliases open while it shows.
    void SetUp() override {
        ConTablas::SetUp();
        cajas.recordOpenTables();
    }
    // ABREDBF joins the folder text and the table name with nothing between them, so this adds the
    // separator itself.
    std::string Carpeta() const { return copia.path().string() + std::string(files::Separator()); }
    fs::path Archivo(const std::string& nombre) const { return copia.path() / nombre; }
    // The open-failure message repeats the folder text exactly as it was passed, then the table
    // name.
    std::string Abrir(const std::string& carpeta) const {
        return "No se pudo abrir el archivo " + carpeta + "QVCATORG";
    }
    // Keeps only the texts, so that a test can compare the whole sequence of boxes with one
    // vector.
    std::vector<std::string> Textos() const {
        std::vector<std::string> textos;
        for (const auto& caja : cajas.shown) textos.push_back(caja.text);
        return textos;
    }

    tablewriter::TempDir copia = tablewriter::copyFolder(core_test::kMuestra);
    testing_support::ScriptedBoxes cajas;
};

TEST_F(Abredbf, LeavesTheTableCurrentOnItsFirstRecordInTheFirstTag) {
    ASSERT_TRUE(ABREDBF(Carpeta(), "QVCATORG", kCatOrg));
    EXPECT_TRUE(cajas.shown.empty());
    EXPECT_EQ(tables::engine().ALIAS(), "QVCATORG");
    EXPECT_EQ(tables::engine().Current().ORDSETFOCUS(), "Z1CATORG");
    EXPECT_EQ(tables::engine().Current().RECNO(), 3u);  // record 2, first by key, is deleted
}

// Passing true skips the index step, so no tag gets the focus and the table stays on record 1 in
// file order.
TEST_F(Abredbf, SkippedIndexStepLeavesRecordOrder) {
    ASSERT_TRUE(ABREDBF(Carpeta(), "QVCATORG", kCatOrg, true));
    EXPECT_EQ(tables::engine().Current().ORDSETFOCUS(), "");
    EXPECT_EQ(tables::engine().Current().RECNO(), 1u);
}

// With the index step skipped, a missing index file is no failure and the table stays open.
TEST_F(Abredbf, SkippedIndexStepWithoutIndexFile) {
    ASSERT_TRUE(ABREDBF(Carpeta(), "QVDATINS", {{"CCCODPOS", "C"}}, true));
    EXPECT_TRUE(cajas.shown.empty());
    EXPECT_EQ(tables::engine().OpenAliases(), Aliases{"QVDATINS"});
}

// In this case the table is closed before its box shows, so the box sees no open alias and no area
// is current afterwards.
TEST_F(Abredbf, IndexStepWithoutIndexFileClosesTheTableBeforeItsMessage) {
    EXPECT_FALSE(ABREDBF(Carpeta(), "QVDATINS", {{"CCCODPOS", "C"}}));
    ASSERT_EQ(cajas.shown.size(), 1u);
    EXPECT_EQ(cajas.shown[0].text,
              "No se pudo abrir el índice del archivo " + Carpeta() + "QVDATINS");
    EXPECT_EQ(cajas.shown[0].title, "");
    EXPECT_EQ(cajas.shown[0].openAliases, Aliases{});
    EXPECT_EQ(tables::engine().ALIAS(), "");
}

TEST_F(Abredbf, EmptyListPassesOnceTheTableIsOpen) {
    EXPECT_TRUE(ABREDBF(Carpeta(), "QVCENSO", {}));
    EXPECT_TRUE(cajas.shown.empty());
}

// The table stays open while this box shows and is closed once the box is gone.
TEST_F(Abredbf, StructureMessageIsShownWhileTheTableIsHeld) {
    EXPECT_FALSE(ABREDBF(Carpeta(), "QVCATORG", {{"CCNOMORG", "C"}, {"CNSTATUS", "C"}}));
    ASSERT_EQ(cajas.shown.size(), 1u);
    EXPECT_EQ(cajas.shown[0].text, "El archivo QVCATORG no tiene la estructura correcta.");
    EXPECT_EQ(cajas.shown[0].title, "");
    EXPECT_EQ(cajas.shown[0].openAliases, Aliases{"QVCATORG"});
    EXPECT_EQ(tables::engine().OpenAliases(), Aliases{});
    EXPECT_EQ(tables::engine().ALIAS(), "");
}

// A field name in lower case, a type letter in lower case and a name with a trailing blank each
// fail and show one box, three in all. The last call passes with fields listed out of file order
// and only two of them.
TEST_F(Abredbf, NamesAndTypeLettersCompareExactly) {
    EXPECT_FALSE(ABREDBF(Carpeta(), "QVCATORG", {{"ccnomorg", "C"}}));
    EXPECT_FALSE(ABREDBF(Carpeta(), "QVCATORG", {{"CCNOMORG", "c"}}));
    EXPECT_FALSE(ABREDBF(Carpeta(), "QVCATORG", {{"CCNOMORG ", "C"}}));
    EXPECT_EQ(cajas.shown.size(), 3u);
    EXPECT_TRUE(ABREDBF(Carpeta(), "QVCATORG", {{"CNSTATUS", "N"}, {"CCSIGLAS", "C"}}));
}

// CNSTATUS N(1) renamed CCNOMORG comes before the real CCNOMORG C(80).
TEST_F(Abredbf, OnlyTheFirstFieldOfARepeatedNameCounts) {
    dbfpatch::Dbf(Archivo("QVCATORG.dbf")).rename("CNSTATUS", "CCNOMORG");
    EXPECT_FALSE(ABREDBF(Carpeta(), "QVCATORG", {{"CCNOMORG", "C"}}));
    EXPECT_TRUE(ABREDBF(Carpeta(), "QVCATORG", {{"CCNOMORG", "N"}}));
}

// The second open of the same alias fails with the ordinary open message, and the area opened
// first stays open.
TEST_F(Abredbf, AliasAlreadyInUseFailsAndLeavesTheOtherAreaOpen) {
    ASSERT_TRUE(ABREDBF(Carpeta(), "QVCATORG", kCatOrg));
    EXPECT_FALSE(ABREDBF(Carpeta(), "QVCATORG", kCatOrg));
    EXPECT_EQ(Textos(), std::vector<std::string>{Abrir(Carpeta())});
    EXPECT_EQ(tables::engine().OpenAliases(), Aliases{"QVCATORG"});
}

// A table file that can only be read fails like a missing one, with the same message, and nothing
// is left open.
TEST_F(Abredbf, ReadOnlyTableFileFailsToOpen) {
    fs::permissions(Archivo("QVCATORG.dbf"), fs::perms::owner_read | fs::perms::group_read |
                                                 fs::perms::others_read);
    EXPECT_FALSE(ABREDBF(Carpeta(), "QVCATORG", kCatOrg));
    EXPECT_EQ(Textos(), std::vector<std::string>{Abrir(Carpeta())});
    EXPECT_EQ(tables::engine().OpenAliases(), Aliases{});
}

// The folder text is used as passed: its last part and the table name run
// together, in the path and in the open message alike.
TEST_F(Abredbf, FolderTextWithoutSeparatorRunsIntoTheTableName) {
    // With no separator, the path ends in "<copy>QVCATORG", which is no file in the copy.
    const std::string sinSeparador = copia.path().string();
    EXPECT_FALSE(ABREDBF(sinSeparador, "QVCATORG", kCatOrg));
    EXPECT_EQ(Textos(), std::vector<std::string>{Abrir(sinSeparador)});

    // "<copy>/QV" + "CATORG" is the QVCATORG table; it is closed again under
    // the alias the engine gave it.
    EXPECT_FALSE(ABREDBF(Carpeta() + "QV", "CATORG", {{"CCNOMORG", "N"}}));
    // The structure message names the table as passed, CATORG, not by the alias the engine gave
    // it.
    EXPECT_EQ(cajas.shown.back().text, "El archivo CATORG no tiene la estructura correcta.");
    EXPECT_EQ(cajas.shown.back().openAliases, Aliases{"QVCATORG"});
    EXPECT_EQ(tables::engine().OpenAliases(), Aliases{});
}

}  // namespace
