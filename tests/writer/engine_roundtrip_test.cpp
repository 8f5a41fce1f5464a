// The table engine reading what the writer made: every tag's walk and
// prefix scopes, with deleted records hidden and shown, must give the order
// computed from the rows in memory; field values and the tag list must be
// the ones written.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/tables/tables.h"
#include "tests/support/tablewriter.h"
#include "tests/writer/people.h"

namespace {

using writertest::PeopleTag;

// Collects RECNO at each stop from DBGOTOP to Eof, so the list follows the area's current order,
// scope and deleted setting.
std::vector<std::uint32_t> walk(tables::WorkArea& area) {
    std::vector<std::uint32_t> records;
    for (area.DBGOTOP(); !area.Eof(); area.DBSKIP()) records.push_back(area.RECNO());
    return records;
}

// Renders bytes outside printable ASCII as \xHH, so byte 0xD1 becomes the four characters "\xD1"
// and SCOPED_TRACE messages stay readable.
std::string printable(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
        }
    }
    return out;
}

// A written people table opened in a fresh engine.
class PeopleFolder {
public:
    // The generated rows are kept so that tests can compute expected orders from the same data
    // that was written.
    PeopleFolder(std::size_t rows, unsigned seed) : people_(writertest::makePeople(rows, seed)) {
        tablewriter::writeTable(dir_.path(), "PEOPLE", writertest::peopleTable(people_));
        engine_.RDDSETDEFAULT("DBFCDX");
        engine_.DBUSEAREA(true, dir_.file("PEOPLE"));
    }
    const std::vector<writertest::Person>& people() const { return people_; }
    std::string base() const { return dir_.file("PEOPLE"); }
    tables::Engine& engine() { return engine_; }
    tables::WorkArea& area() { return engine_.Current(); }

private:
    // dir_ is declared before engine_, so engine_ is destroyed before dir_ removes the folder.
    testing_support::TempDir dir_;
    std::vector<writertest::Person> people_;
    tables::Engine engine_;
};

struct SizeCase {
    const char* name;
    std::size_t rows;
    unsigned seed;
};

// gtest prints the parameter as, e.g., "200 rows".
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.rows << " rows"; }

class WriterRoundTrip : public testing::TestWithParam<SizeCase> {};

// Every tag, deleted records hidden and shown: 200 rows give one- and
// two-level tags, 100,000 rows three and more levels.
TEST_P(WriterRoundTrip, EveryTagWalksInTheOrderOfTheSortedRows) {
    PeopleFolder folder(GetParam().rows, GetParam().seed);
    for (const bool hidden : {true, false}) {
        // The deleted setting belongs to the engine, so it is set once for all the tags walked
        // below.
        folder.engine().SetDeleted(hidden);
        for (const PeopleTag tag : writertest::allPeopleTags()) {
            SCOPED_TRACE(writertest::tagName(tag) + (hidden ? " deleted hidden" : " deleted shown"));
            folder.area().ORDSETFOCUS(writertest::tagName(tag));
            // Confirms the focus took before walking; otherwise the walk would be compared against
            // another tag's order.
            ASSERT_EQ(folder.area().ORDSETFOCUS(), writertest::tagName(tag));
            EXPECT_EQ(walk(folder.area()), writertest::expectedOrder(folder.people(), tag, hidden));
        }
    }
}

TEST_P(WriterRoundTrip, PrefixScopesShowExactlyTheKeysThatBeginWithThePrefix) {
    PeopleFolder folder(GetParam().rows, GetParam().seed);
    folder.engine().SetDeleted(true);
    // Prefixes include ones no key starts with, ones longer than the key, lowercase, a lone blank
    // and bytes above 0x7F; inScope gives the expected subset of order for each.
    const std::vector<std::string> namePrefixes = {
        "A", "AN", "AN ", "ANA", "ANAAN", "GAM", "GAM\x01", "\xD1O", "\xC1L", "Z", "ZZ", "a", " ", "\xFF", "MAR",
        "\x01", "\xFF\xFF\xFF\xFF", std::string(20, 'A'), "ZZZZZZZZZZZZZZZZZZZZZZ"};
    const std::vector<std::string> codePrefixes = {"A", "AB", "ABC", "ABCD", "  ", "  Z", "\xE1", "B", "C"};
    for (const PeopleTag tag : writertest::allPeopleTags()) {
        // Only character tags take part, because the scopes here are strings.
        if (!writertest::isCharacterTag(tag)) continue;
        const bool code = tag == PeopleTag::Code || tag == PeopleTag::UniqueCode;
        folder.area().ORDSETFOCUS(writertest::tagName(tag));
        const std::vector<std::uint32_t> order = writertest::expectedOrder(folder.people(), tag, true);
        for (const std::string& prefix : code ? codePrefixes : namePrefixes) {
            SCOPED_TRACE(writertest::tagName(tag) + " scope \"" + printable(prefix) + "\"");
            // Both scope ends are set to the same prefix, which the test name says must keep
            // exactly the keys that begin with it.
            folder.area().ORDSCOPE(0, prefix);
            folder.area().ORDSCOPE(1, prefix);
            EXPECT_EQ(walk(folder.area()), writertest::inScope(folder.people(), tag, order, prefix));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WriterRoundTrip,
                         testing::Values(SizeCase{"Small", 200, 5}, SizeCase{"Large", 100000, 9}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(WriterRoundTripTable, TagsAndFieldsReadBackAsWritten) {
    PeopleFolder folder(300, 13);
    tables::WorkArea& area = folder.area();
    const std::vector<tables::TagInfo> tags = area.Tags();
    // Tags() must list the tags in allPeopleTags order, which the index i relies on below.
    ASSERT_EQ(tags.size(), writertest::allPeopleTags().size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const PeopleTag tag = writertest::allPeopleTags()[i];
        SCOPED_TRACE(writertest::tagName(tag));
        EXPECT_EQ(tags[i].name, writertest::tagName(tag));
        EXPECT_EQ(tags[i].forExpr, tag == PeopleTag::Active ? "STATUS=\"A\"" : "");
        EXPECT_EQ(tags[i].descending, tag == PeopleTag::NameDescending);
        EXPECT_EQ(tags[i].unique, tag == PeopleTag::UniqueCode);
    }
    // Index 1 assumes that allPeopleTags lists the amount tag second.
    EXPECT_EQ(tags[1].key, "AMOUNT");

    // Record order (no controlling tag), deleted records shown.
    folder.engine().SetDeleted(false);
    // With an empty focus the walk goes in record-number order, so RECNO must run 1, 2, 3 and so
    // on.
    area.ORDSETFOCUS("");
    ASSERT_EQ(area.LASTREC(), folder.people().size());
    std::uint32_t expected = 1;
    for (area.DBGOTOP(); !area.Eof(); area.DBSKIP(), ++expected) {
        const writertest::Person& p = folder.people()[expected - 1];
        ASSERT_EQ(area.RECNO(), expected);
        EXPECT_EQ(area.DELETED(), p.deleted);
        EXPECT_EQ(area.Field("NAME").text, writertest::characterKey(p, PeopleTag::Name));
        // Rounded cents avoid comparing floats: a stored 12.34 read back as 12.3399999 still gives
        // 1234.
        EXPECT_EQ(std::lround(area.Field("AMOUNT").floating * 100), p.cents);
        EXPECT_EQ(area.Field("BIRTH").date, (platform::Date{p.birth.year, p.birth.month, p.birth.day}));
        EXPECT_EQ(area.Field("status").text, std::string(1, p.status));
    }
    // expected reaches one past the row count only if the loop visited every record.
    EXPECT_EQ(expected, folder.people().size() + 1);
}

TEST(WriterRoundTripTable, AddingTheIndexAgainSelectsTheFirstTagWritten) {
    // TNAME has the lowest header offset; TACTIVE comes first by name.
    PeopleFolder folder(500, 17);
    folder.engine().SetDeleted(true);
    tables::WorkArea& area = folder.area();
    // The test expects no order right after opening, and TNAME only after ORDLISTADD.
    EXPECT_EQ(area.ORDSETFOCUS(), "");
    area.ORDLISTCLEAR();
    area.ORDLISTADD(folder.base());
    EXPECT_EQ(area.ORDSETFOCUS(), "TNAME");
    ASSERT_FALSE(area.Eof());
    // With deleted records hidden, the area must stand on the first record of TNAME's order after
    // the add.
    EXPECT_EQ(area.RECNO(), writertest::expectedOrder(folder.people(), PeopleTag::Name, true).front());
}

// Tags without a visible key: an empty table, every record deleted, a FOR
// condition no record meets.
TEST(WriterRoundTripTable, TagsWithoutVisibleKeysGiveAnEmptyWalk) {
    struct Case {
        const char* what;
        std::size_t rows;
        bool deleted;
    };
    for (const Case& c : {Case{"no rows", 0, false}, Case{"all deleted", 25, true}, Case{"all live", 25, false}}) {
        SCOPED_TRACE(c.what);
        tablewriter::TablePlan plan;
        plan.fields = {{"K", 'C', 4}, {"S", 'C', 1}};
        // Keys cycle through K0..K4 by i % 5, so 25 rows give 5 of each; every S is "A".
        for (std::size_t i = 0; i < c.rows; ++i) plan.rows.push_back({{"K" + std::to_string(i % 5), "A"}, c.deleted});
        plan.tags = {tablewriter::tagOn(plan, "TK", "K"), tablewriter::tagOn(plan, "TNONE", "K")};
        // The expression text and the predicate state the same condition, and no row has S equal
        // to X, so TNONE is empty in every case.
        plan.tags[1].forExpression = "S=\"X\"";
        plan.tags[1].forCondition = [](const tablewriter::Record& r) { return r["S"] == "X"; };
        const testing_support::TempDir dir;
        tablewriter::writeTable(dir.path(), "EDGE", plan);
        tables::Engine engine;
        engine.SetDeleted(true);
        engine.DBUSEAREA(true, dir.file("EDGE"));
        tables::WorkArea& area = engine.Current();
        area.ORDSETFOCUS("TNONE");
        EXPECT_TRUE(walk(area).empty());
        area.ORDSETFOCUS("TK");
        // With deleted records hidden, the all-deleted rows leave TK empty.
        EXPECT_EQ(walk(area).size(), c.deleted ? 0 : c.rows);
        engine.SetDeleted(false);
        EXPECT_EQ(walk(area).size(), c.rows);
        area.ORDSCOPE(0, "K1");
        area.ORDSCOPE(1, "K1");
        // K1 is a prefix of the 4-byte key, so the scope holds rows / 5: 5 of 25, and 0 of 0.
        EXPECT_EQ(walk(area).size(), c.rows / 5);
    }
}

}  // namespace
