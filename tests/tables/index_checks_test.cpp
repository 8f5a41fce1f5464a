// The checks with which the engine trusts an index only as far as it can:
// leaf chains both ways, no record twice in a walk, keys of plain field joins
// equal to their record's fields, and the key count of a tag. Each fault is
// made by patching one index (or table) written by the table writer, and
// must raise IndexMismatch naming the table, from the operation that meets
// it; what the rules leave unchecked must pass. A header that claims far
// more records than the file holds keys for must cost what the walk costs.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/tables/seen_records.h"
#include "platform/tables/tables.h"
#include "tests/core/dbf_patch.h"
#include "tests/support/cdx_patch.h"
#include "tests/support/tablewriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 600;

// T: NAME C(10) (distinct), CODE C(4) ("A" in odd records), AMOUNT N(8,2).
tablewriter::TablePlan Plan(int rows) {
    tablewriter::TablePlan plan;
    plan.fields = {{"NAME", 'C', 10, 0}, {"CODE", 'C', 4, 0}, {"AMOUNT", 'N', 8, 2}};
    for (int i = 1; i <= rows; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%05d", (i * 37) % 1000);
        plan.rows.push_back({{name, i % 2 == 1 ? "A" : "B", i}});
    }
    plan.tags.push_back(tablewriter::tagOn(plan, "BYNAME", "NAME+CODE"));
    plan.tags.push_back(tablewriter::tagOn(plan, "UPNAME", "UPPER(NAME)"));
    plan.tags.push_back(tablewriter::tagOn(plan, "DSCNAME", "name + code"));
    plan.tags.back().descending = true;
    plan.tags.push_back(tablewriter::tagOn(plan, "ACTIVE", "NAME"));
    plan.tags.back().forExpression = "CODE=\"A\"";
    plan.tags.back().forCondition = [](const tablewriter::Record& r) { return r["CODE"][0] == 'A'; };
    plan.tags.push_back(tablewriter::tagOn(plan, "UCODE", "CODE"));
    plan.tags.back().unique = true;
    return plan;
}

class Table {
public:
    explicit Table(int rows = kRows) { tablewriter::writeTable(dir_.path(), "T", Plan(rows)); }
    std::string Base() const { return dir_.file("T"); }
    fs::path Dbf() const { return dir_.path() / "T.dbf"; }
    fs::path Cdx() const { return dir_.path() / "T.cdx"; }
    cdxpatch::Cdx Index() const { return cdxpatch::Cdx(Cdx()); }
    std::vector<std::uint32_t> Leaves(const std::string& tag) const {
        const std::vector<std::uint32_t> leaves = Index().Leaves(tag);
        if (leaves.size() < 3) throw std::logic_error(tag + " has fewer than three leaves");
        return leaves;
    }

private:
    testing_support::TempDir dir_;
};

// Every record of the tag's order, reading a field of each; how many.
std::uint32_t Walk(tables::WorkArea& area, const std::string& tag) {
    area.ORDSETFOCUS(tag);
    std::uint32_t visited = 0;
    for (area.DBGOTOP(); !area.Eof(); area.DBSKIP()) {
        area.FieldGet(1);
        ++visited;
    }
    return visited;
}

using Step = std::function<void(tables::WorkArea&)>;
Step WalkOf(const std::string& tag) {
    return [tag](tables::WorkArea& a) { Walk(a, tag); };
}
Step CountOf(const std::string& tag) {
    return [tag](tables::WorkArea& a) { a.CheckKeyCount(tag); };
}

// Patches of one leaf of a tag, by position in the chain.
using Patch = std::function<void(const Table&)>;

Patch RightSkips(const std::string& tag) {
    return [tag](const Table& t) { t.Index().SetRight(t.Leaves(tag)[0], t.Leaves(tag)[2]); };
}
// The last leaf's left pointer skips the leaf before it.
Patch LeftSkips(const std::string& tag) {
    return [tag](const Table& t) {
        const std::vector<std::uint32_t> leaves = t.Leaves(tag);
        tablewriter::patchBytes(t.Cdx(), leaves.back() + 4,
                                std::string(reinterpret_cast<const char*>(&leaves[leaves.size() - 3]), 4));
    };
}
Patch NoKeys(const std::string& tag) {
    return [tag](const Table& t) { t.Index().SetKeyCount(t.Leaves(tag)[1], 0); };
}
// Key 0 of the second leaf names the record of key 1.
Patch Twice(const std::string& tag) {
    return [tag](const Table& t) {
        const std::uint32_t leaf = t.Leaves(tag)[1];
        t.Index().SetRecord(leaf, 0, t.Index().Records(leaf).at(1));
    };
}
// Keys 0 and 1 of the second leaf exchange their records.
Patch Exchanged(const std::string& tag) {
    return [tag](const Table& t) {
        const std::uint32_t leaf = t.Leaves(tag)[1];
        const std::vector<std::uint32_t> records = t.Index().Records(leaf);
        t.Index().SetRecord(leaf, 0, records.at(1));
        t.Index().SetRecord(leaf, 1, records.at(0));
    };
}
void Appended(const Table& t) { dbfpatch::Dbf(t.Dbf()).appendCopyOf(1); }
// The collation name of the first tag keyed on NAME+CODE (BYNAME).
void Collated(const Table& t) {
    const std::string bytes = tablewriter::readFile(t.Cdx());
    const std::size_t pool = bytes.find(std::string("NAME+CODE") + '\0');
    ASSERT_NE(pool, std::string::npos);
    tablewriter::patchBytes(t.Cdx(), pool - 512 + 494, "GENERAL");
}
Patch Both(Patch a, Patch b) {
    return [a, b](const Table& t) {
        a(t);
        b(t);
    };
}

struct Case {
    std::string name;
    Patch patch;
    Step step;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Faults() {
    return {
        {"RightPointerSkipsALeaf", RightSkips("BYNAME"), WalkOf("BYNAME")},
        {"LeftPointerSkipsALeafOfADescendingTag", LeftSkips("DSCNAME"), WalkOf("DSCNAME")},
        {"RecordTwiceInAWalkOfAnUncheckedKey", Twice("UPNAME"), WalkOf("UPNAME")},
        {"KeyOfAnotherRecord", Exchanged("BYNAME"), WalkOf("BYNAME")},
        {"KeyOfAnotherRecordSeenFromTheEnd", Exchanged("DSCNAME"), WalkOf("DSCNAME")},
        {"CountOfALeafWithoutKeys", NoKeys("BYNAME"), CountOf("BYNAME")},
        {"CountOfAChainThatSkipsALeaf", RightSkips("BYNAME"), CountOf("BYNAME")},
        {"CountOfARecordTwice", Twice("UPNAME"), CountOf("UPNAME")},
        {"CountOfARecordWithoutKey", Appended, CountOf("BYNAME")},
        {"CountOfAForTagWithARecordTwice", Twice("ACTIVE"), CountOf("ACTIVE")},
    };
}

// What the rules leave alone: an empty leaf in a walk, keys of other
// expressions or collations, the count of FOR and UNIQUE tags.
std::vector<Case> Allowed() {
    return {
        {"EmptyLeafInAWalk", NoKeys("BYNAME"), WalkOf("BYNAME")},
        {"ExchangedKeysOfAnExpression", Exchanged("UPNAME"), WalkOf("UPNAME")},
        {"ExchangedKeysOfAnotherCollation", Both(Collated, Exchanged("BYNAME")), WalkOf("BYNAME")},
        {"ExchangedKeysCounted", Exchanged("BYNAME"), CountOf("BYNAME")},
        {"ForTagCountWithARecordAdded", Appended, CountOf("ACTIVE")},
        {"UniqueTagCountWithARecordAdded", Appended, CountOf("UCODE")},
    };
}

// The case's table, patched and open.
class PatchedTable : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        GetParam().patch(table);
        ASSERT_FALSE(HasFatalFailure());
        db.SetDeleted(true);
        db.DBUSEAREA(true, table.Base());
    }
    void RunStep() { GetParam().step(db.Current()); }

    Table table;
    tables::Engine db;
};
class IndexFault : public PatchedTable {};
class IndexAllowed : public PatchedTable {};

TEST_P(IndexFault, RaisesAMismatchNamingTheTable) {
    try {
        RunStep();
        ADD_FAILURE() << "no mismatch raised";
    } catch (const tables::IndexMismatch& e) {
        EXPECT_EQ(e.Table(), "T");
    }
}

TEST_P(IndexAllowed, PassesTheStep) { EXPECT_NO_THROW(RunStep()); }

INSTANTIATE_TEST_SUITE_P(Tables, IndexFault, ::testing::ValuesIn(Faults()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Tables, IndexAllowed, ::testing::ValuesIn(Allowed()),
                         [](const auto& info) { return info.param.name; });

TEST(IndexChecks, ASoundTableWalksAndCountsEveryTag) {
    Table t;
    tables::Engine db;
    db.SetDeleted(true);
    db.DBUSEAREA(true, t.Base());
    tables::WorkArea& area = db.Current();
    for (const char* tag : {"BYNAME", "UPNAME", "DSCNAME", "ACTIVE", "UCODE"}) {
        SCOPED_TRACE(tag);
        EXPECT_NO_THROW(area.CheckKeyCount(tag));
        const std::uint32_t expected = std::string(tag) == "ACTIVE" ? kRows / 2 : std::string(tag) == "UCODE" ? 2 : kRows;
        EXPECT_EQ(Walk(area, tag), expected);
    }
    EXPECT_THROW(area.CheckKeyCount("NOSUCH"), tables::Error);
}

// With the deletion marks held (a counted tag walked whole), a record is read
// only when a field is: the mismatch surfaces from that read.
TEST(IndexChecks, AKeyOfAnotherRecordSurfacesFromTheFieldReadOfAWalkWithMarksHeld) {
    Table t;
    Exchanged("BYNAME")(t);
    tables::Engine db;
    db.SetDeleted(true);
    db.DBUSEAREA(true, t.Base());
    tables::WorkArea& area = db.Current();
    area.CheckKeyCount("BYNAME");
    area.ORDSETFOCUS("BYNAME");
    std::uint32_t visited = 0;
    EXPECT_NO_THROW(area.DBEVAL([&visited] { ++visited; }));
    EXPECT_EQ(visited, static_cast<std::uint32_t>(kRows));
    EXPECT_THROW(area.DBEVAL([&area] { area.FieldBytes(1); }), tables::IndexMismatch);
}

// A table whose header claims 4,294,967,295 records, walked whole: 0 when
// the key count refuses its tag and the walk visits the keys records; 4:
// counted as complete, 5: wrong walk, 6: raised.
int WalkUnderAHugeCount(const std::string& base, std::uint32_t keys) {
    try {
        tables::Engine db;
        db.SetDeleted(true);
        db.DBUSEAREA(true, base);
        tables::WorkArea& area = db.Current();
        try {
            area.CheckKeyCount("BYNAME");
            return 4;
        } catch (const tables::IndexMismatch&) {
        }
        std::uint32_t visited = 0;
        area.ORDSETFOCUS("BYNAME");
        area.DBEVAL([&] {
            area.FieldBytes(1);
            ++visited;
        });
        return visited == keys ? 0 : 5;
    } catch (...) {
        return 6;
    }
}

#ifdef _WIN32
// Windows gives a process no address-space limit of its own: there the walk
// is checked, and its memory on POSIX, where the same engine runs.
int WalkUnderAnAddressLimit(const std::string& base, std::uint32_t keys) { return WalkUnderAHugeCount(base, keys); }
#else
// In a child, under an address-space limit of 128 MiB above what it uses;
// 3: no limit could be set.
int WalkUnderAnAddressLimit(const std::string& base, std::uint32_t keys) {
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (128u << 20);
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        _exit(WalkUnderAHugeCount(base, keys));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
#endif

// A header that claims 4,294,967,295 records on a sparse file with 15 keys:
// the count refuses it and a walk of the whole tag visits the 15 records,
// within an address-space limit far below what one bit per claimed record
// (512 MiB) would take.
TEST(IndexChecks, AHugeHeaderCountCostsWhatTheWalkCosts) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
    constexpr int kKeys = 15;
    Table t(kKeys);
    const std::string dbf = tablewriter::readFile(t.Dbf());
    const std::uint64_t header = static_cast<unsigned char>(dbf[8]) | static_cast<unsigned char>(dbf[9]) << 8;
    const std::uint64_t length = static_cast<unsigned char>(dbf[10]) | static_cast<unsigned char>(dbf[11]) << 8;
    tablewriter::patchBytes(t.Dbf(), 4, std::string(4, '\xFF'));
    tablewriter::truncateFile(t.Dbf(), header + 0xFFFFFFFFull * length);
    EXPECT_EQ(WalkUnderAnAddressLimit(t.Base(), kKeys), 0)
        << "3: no limit set, 4: counted as complete, 5: wrong walk, 6: raised, -1: no normal exit";
}

// The record numbers of a walk, across the move from the small set to the
// bitmap and across clears, in a table too large for a bitmap from the start.
TEST(SeenRecords, NotesEachNumberOnceAcrossClearsAndTheBitmap) {
    struct Walk {
        std::uint32_t maxValue;
        std::uint32_t first;
        std::uint32_t count;
        std::uint32_t stride;
    };
    for (const Walk w : {Walk{1000, 1, 1000, 1}, Walk{200'000'000, 7, 10, 1'000'003},
                         Walk{200'000'000, 1, 4'000'000, 37}, Walk{0xFFFFFFFF, 0xFFFFFF00, 200, 1}}) {
        SCOPED_TRACE(w.maxValue);
        tables::detail::SeenRecords seen(w.maxValue);
        for (int round = 0; round < 2; ++round) {
            seen.Clear();
            for (std::uint32_t i = 0; i < w.count; ++i) {
                const std::uint32_t value = w.first + i * w.stride % (w.maxValue - w.first + 1);
                ASSERT_TRUE(seen.Insert(value)) << value;
            }
            for (std::uint32_t i = 0; i < w.count; i += w.count / 10 + 1) {
                ASSERT_FALSE(seen.Insert(w.first + i * w.stride % (w.maxValue - w.first + 1)));
            }
        }
    }
}

}  // namespace
