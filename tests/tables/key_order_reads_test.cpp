// Walks in key order over records that lie in groups, as the payroll
// histories keep them: what a walk reads ahead and the deletion marks it takes
// in bulk must still give each visited record its own fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/tables/tables.h"
#include "tests/support/tablewriter.h"

namespace {

// Groups of records stored together in a rotated order, as the payroll
// histories keep one employee's amounts; every 100th group too large to be
// read at once, every 50th split between the middle and the end of the
// table, every 13th record deleted. Each group's scope, walked in an order
// unrelated to where the groups lie, and the whole tag and a scope of 500
// groups walked by DBEVAL must give exactly their visible records, each with
// its own fields.
TEST(KeyOrderReads, KeyOrderWalksReadEachRecordsOwnFields) {
    struct Stored {
        int group;
        int seq;
    };
    constexpr int kGroups = 1500;
    const auto sizeOf = [](int g) { return g % 100 == 99 ? 700 : (g * 7) % 23 + 1; };
    std::vector<Stored> middle, end;
    for (int g = 0; g < kGroups; ++g) {
        const int size = sizeOf(g);
        for (int p = 0; p < size; ++p) (g % 50 == 49 && p >= size / 2 ? end : middle).push_back({g, (p + g) % size});
    }
    middle.insert(middle.end(), end.begin(), end.end());

    const auto groupKey = [](int g) {
        char text[8];
        std::snprintf(text, sizeof text, "G%05d", g);
        return std::string(text);
    };
    const auto seqText = [](int seq) {
        char text[8];
        std::snprintf(text, sizeof text, "%03d", seq);
        return std::string(text);
    };
    const auto note = [](std::uint32_t recno) { return "note " + std::to_string(recno); };
    const auto deleted = [](std::uint32_t recno) { return recno % 13 == 0; };

    tablewriter::TablePlan plan;
    plan.fields = {{"GRP", 'C', 6}, {"SEQ", 'C', 3}, {"AMT", 'N', 12, 2}, {"NOTE", 'C', 40}};
    plan.tags = {tablewriter::tagOn(plan, "TG", "GRP+SEQ")};
    plan.rowCount = static_cast<std::uint32_t>(middle.size());
    plan.makeRow = [&](std::uint32_t recno, tablewriter::Row& row) {
        const Stored& r = middle[recno - 1];
        row.values = {groupKey(r.group), seqText(r.seq), recno / 4.0, note(recno)};
        row.deleted = deleted(recno);
    };
    const testing_support::TempDir dir;
    tablewriter::writeTable(dir.path(), "HIST", plan);
    tables::Engine engine;
    engine.SetDeleted(true);
    engine.DBUSEAREA(true, dir.file("HIST"));
    tables::WorkArea& area = engine.Current();
    area.ORDSETFOCUS("TG");

    // Visible records of each group in key order.
    std::vector<std::vector<std::uint32_t>> groups(kGroups);
    for (std::uint32_t recno = 1; recno <= middle.size(); ++recno) {
        if (!deleted(recno)) groups[static_cast<std::size_t>(middle[recno - 1].group)].push_back(recno);
    }
    for (auto& records : groups) {
        std::sort(records.begin(), records.end(), [&](std::uint32_t a, std::uint32_t b) {
            return middle[a - 1].seq < middle[b - 1].seq;
        });
    }
    const auto readsOwnFields = [&](std::uint32_t recno) {
        return area.FieldGet(area.FieldPos("AMT")).floating == recno / 4.0 &&
               area.Field("NOTE").text == note(recno) + std::string(40 - note(recno).size(), ' ') &&
               area.Field("SEQ").text == seqText(middle[recno - 1].seq) && !area.DELETED();
    };

    for (int i = 0; i < kGroups; ++i) {
        const int g = (i * 7919) % kGroups;
        SCOPED_TRACE(groupKey(g));
        area.ORDSCOPE(0, groupKey(g));
        area.ORDSCOPE(1, groupKey(g));
        std::vector<std::uint32_t> seen;
        for (area.DBGOTOP(); !area.Eof() && seen.size() < middle.size(); area.DBSKIP()) {
            seen.push_back(area.RECNO());
            ASSERT_TRUE(readsOwnFields(area.RECNO())) << "record " << area.RECNO();
        }
        ASSERT_EQ(seen, groups[static_cast<std::size_t>(g)]);
    }

    area.ORDSCOPE(0, "");
    area.ORDSCOPE(1, "");
    std::vector<std::uint32_t> all, seen;
    for (const auto& records : groups) all.insert(all.end(), records.begin(), records.end());
    const auto walkAll = [&] {
        seen.clear();
        area.DBEVAL([&] {
            seen.push_back(area.RECNO());
            EXPECT_TRUE(readsOwnFields(area.RECNO())) << "record " << area.RECNO();
        });
    };
    walkAll();
    EXPECT_EQ(seen, all);

    // A scoped walk long enough to take the deletion marks in bulk partway.
    area.ORDSCOPE(0, "G01");
    area.ORDSCOPE(1, "G01");
    std::vector<std::uint32_t> inScope;
    for (int g = 1000; g < kGroups; ++g) {
        const auto& records = groups[static_cast<std::size_t>(g)];
        inScope.insert(inScope.end(), records.begin(), records.end());
    }
    walkAll();
    EXPECT_EQ(seen, inScope);
}

}  // namespace
