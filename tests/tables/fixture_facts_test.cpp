// Every fact of every .tsv in tests/data/engine, as the engine that wrote the
// fixtures reported it: open result, field list, tags in stored order, the
// record the index step leaves current, the visible order of every tag, every
// scope probe, and the stored bytes of the first records.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tables/tables.h"
#include "tests/tables/table_files.h"

namespace tables_test {
namespace {

namespace fs = std::filesystem;

// \xNN stands for one byte; every other character for itself.
std::string Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

std::vector<std::uint32_t> RecordNumbers(const std::string& list) {
    std::vector<std::uint32_t> numbers;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        numbers.push_back(static_cast<std::uint32_t>(std::stoul(list.substr(start, comma - start))));
        start = comma + 1;
    }
    return numbers;
}

// Record numbers from the top to the end of the current order and scopes.
std::vector<std::uint32_t> Walk(tables::WorkArea& area) {
    std::vector<std::uint32_t> seen;
    for (area.DBGOTOP(); !area.Eof() && seen.size() <= area.LASTREC(); area.DBSKIP()) {
        seen.push_back(area.RECNO());
    }
    return seen;
}

std::vector<std::uint32_t> WalkByDbEval(tables::WorkArea& area) {
    std::vector<std::uint32_t> seen;
    area.DBEVAL([&] { seen.push_back(area.RECNO()); });
    return seen;
}

// The names of the fixture files with the given extension, sorted.
std::vector<std::string> FixtureNames(const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FixtureFolder())) {
        if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FixtureTables() { return FixtureNames(".tsv"); }

// The lines of a table's facts file, split at its tabs.
std::vector<std::vector<std::string>> ReadFacts(const std::string& table) {
    std::vector<std::vector<std::string>> facts;
    std::ifstream in(FixtureFolder() + "/" + table + ".tsv", std::ios::binary);
    for (std::string line; std::getline(in, line);) facts.push_back(SplitTabs(line));
    return facts;
}

std::size_t CountFacts(const std::vector<std::vector<std::string>>& facts, const std::string& kind,
                       const std::string& tag) {
    return static_cast<std::size_t>(std::count_if(facts.begin(), facts.end(), [&](const auto& f) {
        return f.size() > 1 && f[0] == kind && f[1] == tag;
    }));
}

class FixtureFacts : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        path_ = CopyFixture(GetParam(), dir_.path());
        facts_ = ReadFacts(GetParam());
        ASSERT_FALSE(facts_.empty());
        db_.SetDeleted(true);
    }

    std::vector<std::vector<std::string>> Facts(const std::string& kind) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& f : facts_) {
            if (f[0] == kind) out.push_back(f);
        }
        return out;
    }

    void CheckStructure(tables::WorkArea& area) const {
        const auto rows = Facts("struct");
        const std::vector<tables::FieldInfo> fields = area.DBSTRUCT();
        ASSERT_EQ(fields.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(fields[i].name, rows[i][1]);
            EXPECT_EQ(std::string(1, fields[i].type), rows[i][2]);
            EXPECT_EQ(fields[i].length, std::stoi(rows[i][3])) << rows[i][1];
            EXPECT_EQ(fields[i].decimals, std::stoi(rows[i][4])) << rows[i][1];
        }
    }

    void CheckTags(tables::WorkArea& area) const {
        const auto rows = Facts("tag");
        const std::vector<tables::TagInfo> tags = area.Tags();
        ASSERT_EQ(tags.size(), rows.size());
        for (const auto& row : rows) {
            const tables::TagInfo& tag = tags.at(std::stoul(row[1]) - 1);
            EXPECT_EQ(tag.name, row[2]);
            EXPECT_EQ(tag.key, row[3]) << row[2];
            EXPECT_EQ(tag.forExpr, row[4]) << row[2];
        }
    }

    // The index step: the first tag stored in the .cdx controls, at the top.
    void CheckFirst(tables::WorkArea& area) const {
        area.ORDLISTCLEAR();
        area.ORDLISTADD(path_);
        const std::string expected = Facts("first").at(0)[1];
        if (expected == "eof") {
            EXPECT_TRUE(area.Eof());
        } else {
            EXPECT_FALSE(area.Eof());
            EXPECT_EQ(area.RECNO(), std::stoul(expected));
        }
        EXPECT_EQ(area.ORDSETFOCUS(), area.Tags().at(0).name);
    }

    void CheckOrders(tables::WorkArea& area) const {
        for (const auto& row : Facts("order")) {
            area.ORDSETFOCUS(row[1]);
            ASSERT_EQ(area.ORDSETFOCUS(), row[1]);
            area.ORDSCOPE(0, "");  // an empty scope admits every key
            area.ORDSCOPE(1, "");
            EXPECT_EQ(WalkByDbEval(area), RecordNumbers(row[2])) << "order of " << row[1];
        }
    }

    void CheckScopes(tables::WorkArea& area) const {
        for (const auto& row : Facts("scope")) {
            area.ORDSETFOCUS(row[1]);
            const std::string prefix = Unescape(row[2]);
            area.ORDSCOPE(0, prefix);
            area.ORDSCOPE(1, prefix);
            EXPECT_EQ(Walk(area), RecordNumbers(row[3])) << "scope " << row[2] << " of " << row[1];
        }
    }

    // The first records in physical order, deleted ones included.
    void CheckRecords(tables::WorkArea& area) {
        const auto rows = Facts("record");
        db_.SetDeleted(false);
        area.ORDSETFOCUS("");
        area.DBGOTOP();
        const std::vector<tables::FieldInfo> fields = area.DBSTRUCT();
        for (const auto& row : rows) {
            ASSERT_FALSE(area.Eof());
            ASSERT_EQ(area.RECNO(), std::stoul(row[1]));
            EXPECT_EQ(area.DELETED(), row[2] == "1") << "record " << row[1];
            for (std::size_t i = 3; i < row.size(); ++i) {
                const std::size_t eq = row[i].find('=');
                const int pos = area.FieldPos(row[i].substr(0, eq));
                ASSERT_GT(pos, 0) << row[i];
                const std::string expected = Unescape(row[i].substr(eq + 1));
                const bool memo = fields[static_cast<std::size_t>(pos - 1)].type == 'M';
                const std::string actual = memo ? area.FieldGet(pos).text : std::string(area.FieldBytes(pos));
                EXPECT_EQ(actual, expected) << "record " << row[1] << " field " << row[i].substr(0, eq);
            }
            area.DBSKIP();
        }
        db_.SetDeleted(true);
    }

    // Before the index step the table stands on its first visible record in
    // record order, with no controlling tag.
    std::string FirstVisibleInRecordOrder() const {
        for (const auto& row : Facts("record")) {
            if (row[2] == "0") return row[1];
        }
        return "eof";
    }

    TempDir dir_;
    std::string path_;
    std::vector<std::vector<std::string>> facts_;
    tables::Engine db_;
};

// The facts cover the fixtures: every table has its facts file and every
// facts file its table, and every tag of a table that opens has exactly one
// order among the facts, and every order a tag. The check below walks only
// the orders there are, so a tag without one would go unchecked.
TEST(FixtureFactsList, EveryTableAndEveryTagHasItsFacts) {
    EXPECT_EQ(FixtureNames(".dbf"), FixtureTables());
    ASSERT_FALSE(FixtureTables().empty());
    for (const std::string& table : FixtureTables()) {
        const auto facts = ReadFacts(table);
        ASSERT_FALSE(facts.empty()) << table;
        ASSERT_EQ(facts[0].at(0), "open") << table;
        if (facts[0].at(1) == "error") continue;
        std::size_t tags = 0;
        for (const auto& fact : facts) {
            if (fact.at(0) != "tag") continue;
            ++tags;
            EXPECT_EQ(CountFacts(facts, "order", fact.at(2)), 1u) << table << " tag " << fact.at(2);
        }
        EXPECT_GT(tags, 0u) << table;
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(facts.begin(), facts.end(),
                                                         [](const auto& f) { return f.at(0) == "order"; })),
                  tags)
            << table << ": an order of no tag";
    }
}

TEST_P(FixtureFacts, EngineReproducesEveryFact) {
    const std::vector<std::string>& open = facts_.at(0);
    ASSERT_EQ(open[0], "open");
    if (open[1] == "error") {
        EXPECT_THROW(db_.DBUSEAREA(true, path_), tables::Error);
        EXPECT_TRUE(db_.OpenAliases().empty());
        EXPECT_EQ(db_.ALIAS(), "");
        return;
    }
    db_.DBUSEAREA(true, path_);
    tables::WorkArea& area = db_.Current();
    EXPECT_EQ(area.Alias(), GetParam());
    EXPECT_EQ(area.ORDSETFOCUS(), "");
    EXPECT_EQ(area.Eof() ? std::string("eof") : std::to_string(area.RECNO()), FirstVisibleInRecordOrder());

    CheckStructure(area);
    CheckTags(area);
    CheckFirst(area);
    CheckOrders(area);
    CheckScopes(area);
    CheckRecords(area);
}

INSTANTIATE_TEST_SUITE_P(Engine, FixtureFacts, ::testing::ValuesIn(FixtureTables()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tables_test
