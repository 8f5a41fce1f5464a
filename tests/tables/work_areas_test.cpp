// Work areas, aliases, exclusive use, orders and field values.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <filesystem>

#include <gtest/gtest.h>

#ifdef _WIN32
#include "tests/support/child_win32.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/tables/tables.h"
#include "tests/tables/table_files.h"

namespace tables_test {
namespace {

namespace fs = std::filesystem;

// Collects the record numbers DBEVAL visits, in the order it visits them, so a test can compare a
// whole traversal with one vector.
std::vector<std::uint32_t> Walk(tables::WorkArea& area) {
    std::vector<std::uint32_t> seen;
    area.DBEVAL([&] { seen.push_back(area.RECNO()); });
    return seen;
}

// Each test has its own folder and engine. SetDeleted(true) hides deleted records, which is why
// ALLDEL shows nothing until a test turns the flag off.
class WorkAreas : public ::testing::Test {
protected:
    WorkAreas() { db_.SetDeleted(true); }

    std::string Copy(const std::string& fixture, const std::string& as = "") {
        return CopyFixture(fixture, dir_.path(), as);
    }

    // Members are destroyed in reverse order of declaration, so db_ goes before dir_ removes the
    // folder with the copied tables.
    TempDir dir_;
    tables::Engine db_;
};

// ---- exclusive use

TEST_F(WorkAreas, SecondOpenInThisProcessFailsUntilTheFirstCloses) {
    const std::string path = Copy("FLOATTAB");
    db_.DBUSEAREA(true, path);
    // A second Engine in the same process counts as another user, so the exclusive open is refused
    // and leaves that engine without an alias.
    tables::Engine other;
    EXPECT_THROW(other.DBUSEAREA(true, path), tables::Error);
    EXPECT_TRUE(other.OpenAliases().empty());
    db_.DBCLOSEAREA();
    EXPECT_NO_THROW(other.DBUSEAREA(true, path));
}

// Child exit status: 0 when its open raised Error, 1 when it opened the table.
#ifdef _WIN32
// Run by OpenInChildProcess in a process of its own, which it ends with the
// status of the open.
TEST(TablesChild, DISABLED_OpensTheTable) {
    // Status stays 2 when something other than tables::Error escapes, so the parent can tell an
    // unexpected failure from a refused open.
    int status = 2;
    try {
        tables::Engine child;
        child.DBUSEAREA(true, testing_support::Environment("QUENDRAL_OPEN_TABLE"));
        status = 1;
    } catch (const tables::Error&) {
        status = 0;
    } catch (...) {
    }
    // _Exit ends the process without running exit handlers, so the status reaches the parent
    // unchanged.
    std::_Exit(status);
}

// Runs the disabled test above as a separate process, passing the table path in
// QUENDRAL_OPEN_TABLE, and returns that process's exit status.
int OpenInChildProcess(const std::string& path) {
    return testing_support::ChildTest("TablesChild.DISABLED_OpensTheTable",
                                      {{"QUENDRAL_OPEN_TABLE", path}})
        .Wait();
}
#else
int OpenInChildProcess(const std::string& path) {
    // The forked child builds its own Engine, so the parent's open must be seen across processes
    // and not merely within one engine.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 2;
        try {
            tables::Engine child;
            child.DBUSEAREA(true, path);
            status = 1;
        } catch (const tables::Error&) {
            status = 0;
        } catch (...) {
        }
        ::_exit(status);
    }
    // A child that did not exit normally, for instance one ended by a signal, gives -1, which
    // matches neither 0 nor 1.
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

TEST_F(WorkAreas, SecondOpenFromAnotherProcessFailsUntilTheFirstCloses) {
    const std::string path = Copy("FLOATTAB");
    db_.DBUSEAREA(true, path);
    EXPECT_EQ(OpenInChildProcess(path), 0);
    db_.DBCLOSEAREA();
    EXPECT_EQ(OpenInChildProcess(path), 1);
}

TEST_F(WorkAreas, ReadOnlyFilesFailToOpenAndLeaveNoArea) {
    for (const char* extension : {".dbf", ".cdx"}) {
        const std::string path = Copy("FLOATTAB");
        // Each pass copies the fixture again, so only the file with this extension lacks write
        // permission.
        fs::permissions(path + extension, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_THROW(db_.DBUSEAREA(true, path), tables::Error) << extension;
        EXPECT_TRUE(db_.OpenAliases().empty()) << extension;
        EXPECT_EQ(db_.ALIAS(), "");
    }
}

TEST_F(WorkAreas, ReadOnlyOpensShareAndKeepReadWriteUsersOut) {
    const std::string path = Copy("FLOATTAB");
    // The third argument asks for a read-only open, which works on a file without write
    // permission.
    fs::permissions(path + ".dbf", fs::perms::owner_read);
    db_.DBUSEAREA(true, path, true);
    tables::Engine reader, writer;
    EXPECT_NO_THROW(reader.DBUSEAREA(true, path, true));
    // Write permission comes back before the writer tries, so its refusal can only come from the
    // reader's open, not from the file mode.
    fs::permissions(path + ".dbf", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_THROW(writer.DBUSEAREA(true, path), tables::Error);
}

TEST_F(WorkAreas, HoldsFileNamesTheTableItsIndexAndItsMemo) {
    const std::string path = Copy("MEMOTAB");
    const std::string other = Copy("FLOATTAB");
    db_.DBUSEAREA(true, path);
    for (const char* extension : {".dbf", ".cdx", ".fpt"}) {
        EXPECT_TRUE(db_.HoldsFile(path + extension)) << extension;
    }
    // A path spelled with "./" still matches, so HoldsFile does not depend on how the path is
    // written.
    EXPECT_TRUE(db_.HoldsFile(dir_.path() + "/./MEMOTAB.dbf"));
    EXPECT_FALSE(db_.HoldsFile(other + ".dbf"));
    EXPECT_FALSE(db_.HoldsFile(dir_ / "missing.txt"));
    db_.DBCLOSEAREA();
    EXPECT_FALSE(db_.HoldsFile(path + ".dbf"));
}

// ---- opening

TEST_F(WorkAreas, FilesAreFoundWithoutRegardToLetterCase) {
    // The copy is stored under a lower-case name, then the table and index are renamed to mixed
    // cases, none matching the upper-case path opened below.
    const std::string stored = Copy("FLOATTAB", "floattab");
    fs::rename(stored + ".cdx", dir_ / "FloatTab.CDX");
    fs::rename(stored + ".dbf", dir_ / "floattab.DBF");
    const std::string path = dir_ / "FLOATTAB";
    db_.DBUSEAREA(true, path);
    tables::WorkArea& area = db_.Current();
    EXPECT_EQ(area.Alias(), "FLOATTAB");
    // Both tags are found, so the index was picked up despite its different case.
    EXPECT_EQ(area.Tags().size(), 2u);
    area.ORDLISTCLEAR();
    area.ORDLISTADD(path);
    EXPECT_EQ(area.ORDSETFOCUS(), "FKEY");
    EXPECT_TRUE(db_.HoldsFile(dir_ / "FloatTab.CDX"));
}

TEST_F(WorkAreas, MissingMemoFileFailsTheOpenAndReleasesTheTable) {
    const std::string path = Copy("MEMONOFPT");
    EXPECT_THROW(db_.DBUSEAREA(true, path), tables::Error);
    EXPECT_TRUE(db_.OpenAliases().empty());
    // MEMONOFPT has no memo file. Once MEMOTAB's memo is supplied under its name, the same path
    // opens.
    fs::copy_file(FixtureFolder() + "/MEMOTAB.fpt", path + ".fpt");
    fs::permissions(path + ".fpt", fs::perms::owner_read | fs::perms::owner_write);
    db_.DBUSEAREA(true, path);
    EXPECT_EQ(db_.Current().Field("MMTEXT").text.substr(0, 9), "Texto 1 \xF1");
}

TEST_F(WorkAreas, MissingOrDamagedIndexAtTheIndexStepLeavesTheTableOpen) {
    const std::string path = Copy("FLOATTAB");
    fs::remove(path + ".cdx");
    // Only the first 600 bytes of a valid index are kept, giving an index file that is present but
    // cut short.
    std::vector<std::uint8_t> cut = ReadBytes(FixtureFolder() + "/FLOATTAB.cdx");
    cut.resize(600);
    WriteBytes(dir_ / "BROKEN.cdx", cut);

    // With the table's own .cdx removed, the open still succeeds with no tags.
    db_.DBUSEAREA(true, path);
    tables::WorkArea& area = db_.Current();
    EXPECT_TRUE(area.Tags().empty());
    area.ORDLISTCLEAR();
    // Both failed ORDLISTADD calls raise yet leave the area open, in record order and on record 1.
    EXPECT_THROW(area.ORDLISTADD(path), tables::Error);
    EXPECT_THROW(area.ORDLISTADD(dir_ / "BROKEN"), tables::Error);
    EXPECT_EQ(db_.OpenAliases(), std::vector<std::string>{"FLOATTAB"});
    EXPECT_EQ(area.ORDSETFOCUS(), "");
    EXPECT_EQ(area.RECNO(), 1u);
}

TEST_F(WorkAreas, OnlyTheDbfcdxDriverIsKnown) {
    EXPECT_NO_THROW(db_.RDDSETDEFAULT("DBFCDX"));
    EXPECT_THROW(db_.RDDSETDEFAULT("DBFNTX"), tables::Error);
}

// ---- areas and aliases

TEST_F(WorkAreas, NewTableTakesTheLowestFreeAreaAndBecomesCurrent) {
    const std::string a = Copy("FLOATTAB"), b = Copy("HIGHKEYS"), c = Copy("MEMOTAB"), d = Copy("VFPTAB");
    db_.DBUSEAREA(true, a);
    db_.DBUSEAREA(true, b);
    db_.DBUSEAREA(true, c);
    EXPECT_EQ(db_.ALIAS(), "MEMOTAB");
    db_.DBSELECTAREA("highkeys");
    db_.DBCLOSEAREA();
    EXPECT_EQ(db_.ALIAS(), "");
    EXPECT_THROW(db_.Current(), tables::Error);
    // Area 3 is selected first to show that the new table does not go to the current area. It
    // takes area 2, the lowest free one, so the aliases list in area order 1, 2, 3.
    db_.DBSELECTAREA("3");
    db_.DBUSEAREA(true, d);
    EXPECT_EQ(db_.ALIAS(), "VFPTAB");
    EXPECT_EQ(db_.OpenAliases(), (std::vector<std::string>{"FLOATTAB", "VFPTAB", "MEMOTAB"}));
    db_.DBSELECTAREA("2");
    EXPECT_EQ(db_.ALIAS(), "VFPTAB");
}

TEST_F(WorkAreas, AliasInUseFailsAndLeavesTheFirstAreaOpen) {
    const std::string first = Copy("FLOATTAB");
    fs::create_directory(dir_ / "other");
    // The same file name in another folder yields the same alias, FLOATTAB, which is already in
    // use.
    const std::string second = CopyFixture("FLOATTAB", dir_ / "other");
    db_.DBUSEAREA(true, first);
    EXPECT_THROW(db_.DBUSEAREA(true, second), tables::Error);
    EXPECT_EQ(db_.OpenAliases(), std::vector<std::string>{"FLOATTAB"});
    EXPECT_EQ(db_.ALIAS(), "");  // the new area stays current, empty
    EXPECT_FALSE(db_.HoldsFile(second + ".dbf"));
    // Area lookup ignores case.
    EXPECT_EQ(db_.Area("floattab").Alias(), "FLOATTAB");
}

TEST_F(WorkAreas, AliasesNotInUseRaise) {
    EXPECT_THROW(db_.DBSELECTAREA("NOPE"), tables::Error);
    EXPECT_THROW(db_.Area("NOPE"), tables::Error);
}

TEST_F(WorkAreas, CloseAllClosesEveryAreaAndSelectsAreaOne) {
    const std::string a = Copy("FLOATTAB"), b = Copy("HIGHKEYS"), c = Copy("MEMOTAB");
    db_.DBUSEAREA(true, a);
    db_.DBUSEAREA(true, b);
    db_.CloseAll();
    EXPECT_TRUE(db_.OpenAliases().empty());
    EXPECT_FALSE(db_.HoldsFile(a + ".dbf"));
    db_.DBUSEAREA(false, c);  // opens in the current area
    db_.DBUSEAREA(true, a);
    // After CloseAll area 1 is current, so MEMOTAB, opened there with false, is in area 1, and
    // FLOATTAB takes area 2.
    db_.DBSELECTAREA("1");
    EXPECT_EQ(db_.ALIAS(), "MEMOTAB");
}

// ---- orders

TEST_F(WorkAreas, TagFocusIgnoresCaseAndUnknownNamesGiveRecordOrder) {
    db_.DBUSEAREA(true, Copy("FLOATTAB"));
    tables::WorkArea& area = db_.Current();
    EXPECT_TRUE(area.HasTag("famount"));
    area.ORDSETFOCUS("famount");
    EXPECT_EQ(area.ORDSETFOCUS(), "FAMOUNT");
    EXPECT_NO_THROW(area.ORDSETFOCUS("NOSUCHTAG"));
    EXPECT_EQ(area.ORDSETFOCUS(), "");
    EXPECT_FALSE(area.HasTag("NOSUCHTAG"));
    // In record order, with deleted records hidden, the walk gives 19 records and 7 is absent. The
    // scope test below counts the same 19.
    const std::vector<std::uint32_t> expected = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(Walk(area), expected);
}

// After a change of order the record stays; the next skip continues from it
// in the new order.
TEST_F(WorkAreas, FocusChangeKeepsTheRecordAndSkipsInTheNewOrder) {
    db_.DBUSEAREA(true, Copy("HIGHKEYS"));
    tables::WorkArea& area = db_.Current();
    area.ORDSETFOCUS("HCODE");
    // The full HCODE order is taken first as the reference for the skip after the focus change.
    const std::vector<std::uint32_t> byCode = Walk(area);
    area.ORDSETFOCUS("HNAMEDSC");
    // Moves to the third record of the descending-name order before switching back to HCODE.
    area.DBGOTOP();
    area.DBSKIP();
    area.DBSKIP();
    const std::uint32_t current = area.RECNO();
    area.ORDSETFOCUS("hcode");
    EXPECT_EQ(area.RECNO(), current);
    area.DBSKIP();
    const auto at = std::find(byCode.begin(), byCode.end(), current);
    ASSERT_NE(at, byCode.end());
    // The record must not be the last one in HCODE order, or there would be no next record to
    // compare with.
    ASSERT_NE(at + 1, byCode.end());
    EXPECT_EQ(area.RECNO(), *(at + 1));
}

// Top and bottom scopes set apart: keys from the top prefix up to the bottom
// prefix; on a descending tag the top prefix is the upper one.
TEST_F(WorkAreas, DistinctTopAndBottomScopesBoundTheOrder) {
    db_.DBUSEAREA(true, Copy("HIGHKEYS"));
    tables::WorkArea& area = db_.Current();
    area.ORDSETFOCUS("HNAME");
    std::vector<std::uint32_t> expected;
    // The expected list is built by walking HNAME unscoped and keeping names that start with B to
    // D, so the scoped walk must give the same records in the same order.
    area.DBEVAL([&] {
        const char first = area.Field("NAME").text[0];
        if (first >= 'B' && first <= 'D') expected.push_back(area.RECNO());
    });
    ASSERT_FALSE(expected.empty());
    // Scope 0 is the top and scope 1 the bottom.
    area.ORDSCOPE(0, "B");
    area.ORDSCOPE(1, "D");
    EXPECT_EQ(Walk(area), expected);

    area.ORDSETFOCUS("HNAMEDSC");
    area.ORDSCOPE(0, "D");
    area.ORDSCOPE(1, "B");
    // On the descending tag the top scope is "D", and the same records come back in reverse order.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Walk(area), expected);
}

TEST_F(WorkAreas, ScopeWithoutControllingTagHasNoEffect) {
    db_.DBUSEAREA(true, Copy("FLOATTAB"));
    tables::WorkArea& area = db_.Current();
    // Without a controlling tag both scopes are accepted but ignored, so all 19 visible records
    // are walked. Scope number 2 is outside 0..1 and raises.
    area.ORDSCOPE(0, "F2");
    area.ORDSCOPE(1, "F2");
    EXPECT_EQ(Walk(area).size(), 19u);
    EXPECT_THROW(area.ORDSCOPE(2, "F"), tables::Error);
}

TEST_F(WorkAreas, EmptyAndAllDeletedTablesShowNoRecord) {
    for (const char* fixture : {"EMPTYTAB", "ALLDEL"}) {
        db_.DBUSEAREA(true, Copy(fixture));
        tables::WorkArea& area = db_.Current();
        // An empty name stands for record order, so every tag and record order are each checked.
        std::vector<std::string> orders = {""};
        for (const tables::TagInfo& tag : area.Tags()) orders.push_back(tag.name);
        for (const std::string& order : orders) {
            area.ORDSETFOCUS(order);
            area.DBGOTOP();
            EXPECT_TRUE(area.Eof()) << fixture << " " << order;
            EXPECT_TRUE(Walk(area).empty()) << fixture << " " << order;
        }
    }
    // Both fixtures stay open in their own areas, so with the filter off ALLDEL can be walked
    // again and shows all 25 records.
    db_.SetDeleted(false);
    EXPECT_EQ(Walk(db_.Area("ALLDEL")).size(), 25u);
}

// ---- fields

TEST_F(WorkAreas, FieldNamesMatchInAnyCaseAlsoWhenBuiltAtRunTime) {
    db_.DBUSEAREA(true, Copy("FLOATTAB"));
    tables::WorkArea& area = db_.Current();
    // Positions are 1-based: CCKEY is 1, CFAMOUNT 2 and CNAMOUNT 3. An unknown name gives 0, while
    // Field raises for it, and FieldGet(4) lies past the three fields.
    EXPECT_EQ(area.FieldPos("cckey"), 1);
    // The name is built at run time to show lookup does not rely on a literal.
    EXPECT_EQ(area.FieldPos(std::string("cnAmo") + "unt"), 3);
    EXPECT_EQ(area.Field("CcKey").text, "F01 ");
    EXPECT_EQ(area.FieldPos("NOPE"), 0);
    EXPECT_THROW(area.Field("nope"), tables::Error);
    EXPECT_THROW(area.FieldGet(4), tables::Error);
}

TEST_F(WorkAreas, StructureListsNameTypeLengthDecimalsAndFlags) {
    db_.DBUSEAREA(true, Copy("VFPTAB"));
    const std::vector<tables::FieldInfo> fields = db_.Current().DBSTRUCT();
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[2].name, "CNIMPORTE");
    EXPECT_EQ(fields[2].type, 'N');
    EXPECT_EQ(fields[2].length, 10);
    EXPECT_EQ(fields[2].decimals, 2);
    EXPECT_EQ(fields[4].type, 'I');
    EXPECT_EQ(fields[4].flags, 0x04);  // binary, as the Visual FoxPro table stores it
    EXPECT_EQ(fields[0].flags, 0);
}

TEST_F(WorkAreas, ValuesFollowTheFieldType) {
    db_.DBUSEAREA(true, Copy("FLOATTAB"));
    db_.DBUSEAREA(true, Copy("VFPTAB"));
    db_.DBUSEAREA(true, Copy("MEMOTAB"));
    const tables::WorkArea& floats = db_.Area("FLOATTAB");
    EXPECT_EQ(floats.Field("CNAMOUNT").kind, tables::Value::Kind::Float);
    EXPECT_DOUBLE_EQ(floats.Field("CNAMOUNT").floating, -29.25);
    EXPECT_DOUBLE_EQ(floats.Field("CFAMOUNT").floating, -29.25);

    tables::WorkArea& vfp = db_.Area("VFPTAB");
    EXPECT_EQ(vfp.Field("NCOUNT").kind, tables::Value::Kind::Integer);
    EXPECT_EQ(vfp.Field("NCOUNT").integer, 0x3E1);
    EXPECT_EQ(vfp.Field("CDFECHA").kind, tables::Value::Kind::Date);
    EXPECT_EQ(vfp.Field("CDFECHA").date, (platform::Date{2010, 1, 4}));
    while (vfp.RECNO() < 9) vfp.DBSKIP();
    EXPECT_TRUE(vfp.Field("CDFECHA").date.empty());  // 8 blanks

    const tables::WorkArea& memo = db_.Area("MEMOTAB");
    EXPECT_EQ(memo.Field("CNVAL").kind, tables::Value::Kind::Integer);
    EXPECT_EQ(memo.Field("CNVAL").integer, 1);
    const std::string text = memo.Field("MMTEXT").text;
    EXPECT_EQ(text.substr(0, 12), "Texto 1 \xF1. T");
}

// Number texts as writers leave them in N and F fields with decimals: the
// value is the number at the start of the trimmed text, a comma standing for
// the point, and 0 when there is none.
TEST_F(WorkAreas, NumberTextsReadAsTheNumberTheyBeginWith) {
    // Worked traces: "1.2.3" stops at the second point, giving 1.2. "1,5,0" reads the first comma
    // as the point, giving 1.5. "12-3" stops at the minus, giving 12. Blanks and "abc" give 0.
    // "-0.00" must keep its sign.
    struct Case {
        const char* text;  // the 12 bytes of the field
        double value;
    };
    const Case cases[] = {
        {"      -29.25", -29.25},      {"       +1,25", 1.25},  {"          1.", 1.0},
        {"          .5", 0.5},         {"  -.5       ", -0.5},  {"123456789.01", 123456789.01},
        {"         0.1", 0.1},         {"         1e3", 1000.0}, {"       1.2.3", 1.2},
        {"        12-3", 12.0},        {"       1,5,0", 1.5},   {"         +-5", -5.0},
        {"            ", 0.0},         {"         abc", 0.0},   {"  99999999.9", 99999999.9},
        {"       -0.00", -0.0},
    };
    // FLOATTAB record 1: CFAMOUNT (F) at byte 5 of the record, CNAMOUNT (N) at byte 17.
    constexpr std::size_t kRecord1 = 130;
    const std::string path = Copy("FLOATTAB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::uint8_t> bytes = ReadBytes(path + ".dbf");
        for (const std::size_t at : {kRecord1 + 5, kRecord1 + 17}) std::copy(c.text, c.text + 12, bytes.begin() + at);
        WriteBytes(path + ".dbf", bytes);
        // The table is opened after each write and closed at the end of the pass, so each case is
        // read from a fresh open of the patched file.
        db_.DBUSEAREA(true, path);
        for (const char* field : {"CFAMOUNT", "CNAMOUNT"}) {
            const tables::Value v = db_.Current().Field(field);
            EXPECT_EQ(v.kind, tables::Value::Kind::Float) << field;
            // Values are compared exactly, since each expected double is the one its text should
            // parse to.
            EXPECT_EQ(v.floating, c.value) << field;
            // -0.0 equals 0.0 under ==, so the sign bit is checked on its own.
            EXPECT_EQ(std::signbit(v.floating), std::signbit(c.value)) << field;
        }
        db_.DBCLOSEAREA();
    }
}

TEST_F(WorkAreas, PastTheLastRecordEveryFieldIsBlank) {
    db_.DBUSEAREA(true, Copy("VFPTAB"));
    db_.DBUSEAREA(true, Copy("MEMOTAB"));
    for (const char* alias : {"VFPTAB", "MEMOTAB"}) {
        tables::WorkArea& area = db_.Area(alias);
        while (!area.Eof()) area.DBSKIP();
        // Past the last record, RECNO is LASTREC() + 1, and that position is not deleted.
        EXPECT_EQ(area.RECNO(), area.LASTREC() + 1);
        EXPECT_FALSE(area.DELETED());
    }
    const tables::WorkArea& vfp = db_.Area("VFPTAB");
    // Each blank value follows its field type: 30 spaces for character, 0.0 for numeric, an empty
    // date, integer 0, and an empty memo.
    EXPECT_EQ(vfp.Field("CCNOMBRE").text, std::string(30, ' '));
    EXPECT_EQ(vfp.Field("CNIMPORTE").kind, tables::Value::Kind::Float);
    EXPECT_EQ(vfp.Field("CNIMPORTE").floating, 0.0);
    EXPECT_TRUE(vfp.Field("CDFECHA").date.empty());
    EXPECT_EQ(vfp.Field("NCOUNT").integer, 0);
    const tables::WorkArea& memo = db_.Area("MEMOTAB");
    EXPECT_EQ(memo.Field("MMTEXT").text, "");
    EXPECT_EQ(memo.Field("CNVAL").kind, tables::Value::Kind::Integer);
    EXPECT_EQ(memo.Field("CNVAL").integer, 0);
}

}  // namespace
}  // namespace tables_test
