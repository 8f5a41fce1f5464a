// What the writer makes beyond the fixtures' sizes and cases: large
// multi-level tags checked by a strict decoder against orders computed from
// the rows, value rendering, and the plans it must refuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tests/support/tablewriter.h"
#include "tests/writer/cdx_inspect.h"
#include "tests/writer/people.h"

namespace {

using namespace tablewriter;
using testing_support::TempDir;
using writertest::PeopleTag;

// Reads a little-endian 16-bit value at offset at: bytes 0x62 and 0x01 give 0x0162, which is 354.
unsigned u16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// Names the people tags whose keys are 8-byte numeric and date encodings; inspectCdx gets, by
// name, the tags whose keys are not character text.
std::set<std::string> binaryPeopleTags() { return {"TAMOUNT", "TBIRTH"}; }

// 120,000 rows: record numbers pass 65,535 (the 3-byte leaf entries of an
// 8-byte key run out there), tags get three and more levels.
TEST(WriterLargeTable, EveryTagHoldsTheRowsInKeyOrder) {
    // Seed 7 makes the rows, and so the expected entries, the same on every run.
    const std::vector<writertest::Person> people = writertest::makePeople(120000, 7);
    const TempDir dir;
    writeTable(dir.path(), "PEOPLE", writertest::peopleTable(people));

    const std::vector<writertest::InspectedTag> tags =
        writertest::inspectCdx(readFile(dir.file("PEOPLE.cdx")), binaryPeopleTags());
    // The writer lays the tags out in the plan's order, so tags[i] pairs with allPeopleTags()[i].
    ASSERT_EQ(tags.size(), writertest::allPeopleTags().size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const PeopleTag tag = writertest::allPeopleTags()[i];
        SCOPED_TRACE(writertest::tagName(tag));
        EXPECT_EQ(tags[i].name, writertest::tagName(tag));  // header offsets in the given order
        // The full entry list, keys and record numbers, is compared with the order sortedRecords
        // computes from the rows.
        EXPECT_EQ(tags[i].entries, writertest::expectedEntries(people, tag));
        EXPECT_EQ(tags[i].descending, tag == PeopleTag::NameDescending);
        EXPECT_EQ(tags[i].options, tag == PeopleTag::UniqueCode ? 0x61 : tag == PeopleTag::Active ? 0x68 : 0x60);
    }
    EXPECT_EQ(tags[0].header, 0x600u);
    EXPECT_GE(tags[0].levels, 3);
    EXPECT_EQ(tags[5].levels, 1);  // TUCODE: seven keys in the root leaf
    EXPECT_EQ(tags[0].forExpression, "");
    EXPECT_EQ(tags[4].forExpression, "STATUS=\"A\"");
}

TEST(WriterLargeTable, EachLeafIsSizedForItsOwnRecordNumbers) {
    // An 8-byte key in record order: leaves below record 65,536 keep 3-byte
    // entries (16 record bits), the later ones need 4 (24 bits).
    TablePlan plan;
    plan.fields = {{"SEQ", 'N', 6}};
    // With rowCount and makeRow set, rows are streamed rather than listed.
    plan.rowCount = 70000;
    plan.makeRow = [](std::uint32_t recno, Row& row) { row.values = {static_cast<int>(recno)}; };
    plan.tags = {tagOn(plan, "TSEQ", "SEQ")};
    const TempDir dir;
    writeTable(dir.path(), "S", plan);
    const auto tags = writertest::inspectCdx(readFile(dir.file("S.cdx")), {"TSEQ"});
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].layouts, (std::set<writertest::LeafLayout>{{16, 4, 4, 3}, {24, 4, 4, 4}}));
    ASSERT_EQ(tags[0].entries.size(), 70000u);
    // Samples records 1, 7000, 13999 up to 69991, eleven in all, the last of them past 65,535;
    // since SEQ equals the record number, entry r - 1 holds record r.
    for (std::uint32_t r = 1; r <= 70000; r += 6999) {
        EXPECT_EQ(tags[0].entries[r - 1], std::make_pair(numericKey(r), r));
    }
}

TEST(WriterLargeTable, StreamedRowsGiveTheSameFilesAsListedRows) {
    const std::vector<writertest::Person> people = writertest::makePeople(3000, 11);
    TablePlan streamed = writertest::peopleTable(people);
    TablePlan listed = streamed;
    // Clearing makeRow makes the writer take the rows from rows; fields, tags and rowCount stay
    // those of the streamed plan.
    listed.makeRow = nullptr;
    // makeRow takes 1-based record numbers, as the records in the table are numbered.
    for (std::uint32_t r = 1; r <= people.size(); ++r) {
        Row row;
        streamed.makeRow(r, row);
        listed.rows.push_back(row);
    }
    const TempDir a;
    const TempDir b;
    writeTable(a.path(), "T", streamed);
    writeTable(b.path(), "T", listed);
    EXPECT_EQ(readFile(a.file("T.dbf")), readFile(b.file("T.dbf")));
    EXPECT_EQ(readFile(a.file("T.cdx")), readFile(b.file("T.cdx")));
}

TEST(WriterKeys, EncodingsOrderLikeTheirValues) {
    // Known encodings: 0.0, 1.0, and the Julian day 2450269 (1996-07-04).
    EXPECT_EQ(numericKey(0.0), std::string("\x80\0\0\0\0\0\0\0", 8));
    // Negative zero must give the same key as zero, so both index as one value.
    EXPECT_EQ(numericKey(-0.0), numericKey(0.0));
    EXPECT_EQ(numericKey(1.0), std::string("\xBF\xF0\0\0\0\0\0\0", 8));
    EXPECT_EQ(dateKey("19960704"), std::string("\xC1\x42\xB1\xAE\x80\0\0\0", 8));
    // A blank date gets the key of 0.0.
    EXPECT_EQ(dateKey("        "), numericKey(0.0));
    const std::vector<double> ascending = {-1e9, -2.5, -0.01, 0.0, 0.01, 0.5, 2.5, 99999999.99};
    // std::string compares as unsigned bytes, so each key must be strictly above the one before,
    // across the change of sign as well.
    for (std::size_t i = 1; i < ascending.size(); ++i) {
        EXPECT_LT(numericKey(ascending[i - 1]), numericKey(ascending[i])) << ascending[i];
    }
    EXPECT_LT(dateKey("19991231"), dateKey("20000101"));
    EXPECT_EQ(numericValue("  -12.50"), -12.5);
    EXPECT_EQ(numericValue("        "), 0.0);
    // Only ASCII letters change; the byte 0xE1 is left as it is.
    EXPECT_EQ(upperAscii("a\xE1z"), "A\xE1Z");
}

struct RenderCase {
    FieldPlan field;
    Value value;
    std::string stored;
};

// Gives each parameter a readable label in gtest messages.
void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.field.name << " -> [" << c.stored << "]"; }

class WriterRendering : public testing::TestWithParam<RenderCase> {};

TEST_P(WriterRendering, StoresTheXBaseForm) {
    const RenderCase& c = GetParam();
    TablePlan plan;
    plan.fields = {c.field};
    plan.rows = {Row{{c.value}, false}};
    const TempDir dir;
    writeTable(dir.path(), "R", plan);
    const std::string dbf = readFile(dir.file("R.dbf"));
    // Offset 8 holds the header length, where the first record begins; the +1 skips that record's
    // deletion flag byte.
    const unsigned header = u16(dbf, 8);
    EXPECT_EQ(dbf.substr(header + 1, static_cast<std::size_t>(c.field.length)), c.stored);
}

// Character values are blank filled or cut; numbers are right-aligned with their decimals;
// negative zero shows no sign; a number too wide fills the field with asterisks; empty or blank
// values give blanks; raw bytes are stored unchanged.
INSTANTIATE_TEST_SUITE_P(
    Values, WriterRendering,
    testing::Values(RenderCase{{"CSHORT", 'C', 5}, "AB", "AB   "}, RenderCase{{"CLONG", 'C', 3}, "ABCDE", "ABC"},
                    RenderCase{{"CBLANK", 'C', 4}, Value(), "    "},
                    RenderCase{{"NDEC", 'N', 8, 2}, 12.5, "   12.50"},
                    RenderCase{{"NNEG", 'N', 8, 2}, -3.25, "   -3.25"},
                    RenderCase{{"NZERO", 'N', 8, 2}, -0.0, "    0.00"},
                    RenderCase{{"NINT", 'N', 4}, 42, "  42"},
                    RenderCase{{"NOVER", 'N', 5}, 123456, "*****"},
                    RenderCase{{"NTEXT", 'N', 6}, "17", "    17"},
                    RenderCase{{"NBLANK", 'N', 6}, Value(), "      "},
                    RenderCase{{"FNUM", 'F', 12, 2}, -29.25, "      -29.25"},
                    RenderCase{{"DDATE", 'D', 8}, Date{2010, 1, 5}, "20100105"},
                    RenderCase{{"DTEXT", 'D', 8}, "20101231", "20101231"},
                    RenderCase{{"DEMPTY", 'D', 8}, "", "        "},
                    RenderCase{{"LTRUE", 'L', 1}, true, "T"}, RenderCase{{"LFALSE", 'L', 1}, false, "F"},
                    RenderCase{{"LBLANK", 'L', 1}, Value(), " "},
                    RenderCase{{"RAW", 'C', 3}, Value::raw("\x01\xFF\x1A"), "\x01\xFF\x1A"},
                    RenderCase{{"INT", 'I', 4}, Value::raw(std::string("\x07\0\0\0", 4)), std::string("\x07\0\0\0", 4)}));

TEST(WriterHeader, KeepsWhatThePlanSays) {
    TablePlan plan;
    plan.codePage = 0x03;
    plan.lastUpdate = {2010, 7, 15};
    plan.fields = {{"nombre", 'C', 300}, {"CNIMP", 'N', 10, 2}};  // lower case, Clipper-long C
    plan.rows = {Row{{"X", 1.0}, true}, Row{{"Y", 2.0}, false}};
    const TempDir dir;
    writeTable(dir.path(), "H", plan);
    const std::string dbf = readFile(dir.file("H.dbf"));
    // 0x6E is 110, that is 2010 minus 1900, followed by month 7 and day 15.
    EXPECT_EQ(dbf.substr(0, 4), std::string("\x03\x6E\x07\x0F", 4));
    EXPECT_EQ(u16(dbf, 4), 2u);
    // 98 bytes: the 32-byte header, 32 bytes for each of the two fields, then the two bytes
    // checked at offset 96.
    EXPECT_EQ(u16(dbf, 8), 32u + 2 * 32 + 2);
    // A record is the deletion flag plus the field widths: 1 + 300 + 10 = 311.
    EXPECT_EQ(u16(dbf, 10), 1u + 300 + 10);
    EXPECT_EQ(dbf[28], 0);  // no structural index
    EXPECT_EQ(dbf[29], 0x03);
    // The name keeps its lower case, is zero-filled to 11 bytes, and is followed by the type byte.
    EXPECT_EQ(dbf.substr(32, 12), std::string("nombre\0\0\0\0\0C", 12));
    // A length of 300 does not fit one byte, so 44 goes at offset 48 and 1 at offset 49.
    EXPECT_EQ(static_cast<unsigned char>(dbf[48]), 300 % 256);
    EXPECT_EQ(static_cast<unsigned char>(dbf[49]), 300 / 256);
    EXPECT_EQ(dbf.substr(96, 2), std::string("\x0D\x00", 2));
    // 98 + 2 * 311 + 1 = 721: the header, two records and the final 0x1A.
    EXPECT_EQ(dbf.size(), 98u + 2 * 311 + 1);
    // The first row is deleted, so its flag is '*'; the second starts 311 bytes later with a blank
    // flag.
    EXPECT_EQ(dbf[98], '*');
    EXPECT_EQ(dbf[98 + 311], ' ');
    EXPECT_EQ(dbf.back(), '\x1A');
}

TEST(WriterHeader, VisualFoxProTablesGetOffsetsAndTheBacklinkArea) {
    TablePlan plan;
    plan.version = 0x30;
    plan.fields = {{"A", 'C', 5}, {"B", 'I', 4, 0, 0x04}};
    const TempDir dir;
    writeTable(dir.path(), "V", plan);
    const std::string dbf = readFile(dir.file("V.dbf"));
    EXPECT_EQ(dbf[1], 26);  // year % 100
    // 32 + 64 + 1 + 263 = 360: the header, two field descriptors, the terminator, then the
    // 263-byte backlink area.
    EXPECT_EQ(u16(dbf, 8), 32u + 2 * 32 + 1 + 263);
    // Offset 12 of each descriptor holds the field's place in the record: A at 1, just after the
    // flag, and B at 6, that is 1 + 5.
    EXPECT_EQ(u16(dbf, 32 + 12), 1u);
    EXPECT_EQ(u16(dbf, 64 + 12), 6u);
    EXPECT_EQ(dbf[64 + 18], 0x04);
    // With no rows, the file ends right after the header with one end byte.
    EXPECT_EQ(dbf.size(), 32u + 2 * 32 + 1 + 263 + 1);
}

TEST(WriterIndex, ATableWithoutTagsLosesItsOldIndex) {
    const std::vector<writertest::Person> people = writertest::makePeople(10, 3);
    TablePlan plan = writertest::peopleTable(people);
    const TempDir dir;
    writeTable(dir.path(), "P", plan);
    ASSERT_TRUE(std::filesystem::exists(dir.file("P.cdx")));
    // Byte 28 is 0x01 while the .cdx exists and 0x00 once it is gone.
    EXPECT_EQ(readFile(dir.file("P.dbf"))[28], 0x01);
    plan.tags.clear();
    // The second write goes into the same folder, so the first write's P.cdx is still there when
    // it starts.
    writeTable(dir.path(), "P", plan);
    EXPECT_FALSE(std::filesystem::exists(dir.file("P.cdx")));
    EXPECT_EQ(readFile(dir.file("P.dbf"))[28], 0x00);
}

TEST(WriterIndex, EqualKeysFollowRecordNumbersAcrossLeaves) {
    // 2,000 equal keys fill several leaves; the record numbers must run
    // on from leaf to leaf and the interior entries must carry them.
    TablePlan plan;
    plan.fields = {{"K", 'C', 6}};
    // Row i is record i + 1, so "SAME" goes to the odd records and "SAM" to the even ones; every
    // seventh row is deleted but stays in the tag.
    for (int i = 0; i < 2000; ++i) plan.rows.push_back(Row{{i % 2 == 0 ? "SAME" : "SAM"}, i % 7 == 0});
    plan.tags = {tagOn(plan, "TK", "K")};
    const TempDir dir;
    writeTable(dir.path(), "E", plan);
    const auto tags = writertest::inspectCdx(readFile(dir.file("E.cdx")));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_GT(tags[0].leaves, 1u);
    std::vector<std::pair<std::string, std::uint32_t>> expected;
    // "SAM   " sorts before "SAME  " because a blank is a lower byte than 'E', so the 1000 even
    // records come first.
    for (std::uint32_t r = 2; r <= 2000; r += 2) expected.emplace_back("SAM   ", r);
    for (std::uint32_t r = 1; r <= 2000; r += 2) expected.emplace_back("SAME  ", r);
    EXPECT_EQ(tags[0].entries, expected);
}

TEST(WriterIndex, CustomKeysAreBlankFilledOrCut) {
    TablePlan plan;
    plan.fields = {{"A", 'C', 4}, {"B", 'C', 4}};
    plan.rows = {Row{{"xy", "1"}, false}, Row{{"ab", "22"}, false}};
    TagPlan tag;
    tag.name = "mixed";  // stored upper case
    tag.expression = "LOWER(A)+B";
    tag.keyLength = 5;
    // The key function, not the expression text, gives the bytes; keys are made five bytes long,
    // "xy1  " and "ab22 ", and are not upper-cased.
    tag.key = [](const Record& r) { return std::string(r["a"].substr(0, 2)) + std::string(r["B"]); };
    plan.tags = {tag};
    const TempDir dir;
    writeTable(dir.path(), "C", plan);
    const auto tags = writertest::inspectCdx(readFile(dir.file("C.cdx")));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].name, "MIXED");
    EXPECT_EQ(tags[0].keyExpression, "LOWER(A)+B");
    // "ab22 " sorts before "xy1  ", so record 2 comes first.
    EXPECT_EQ(tags[0].entries, (std::vector<std::pair<std::string, std::uint32_t>>{{"ab22 ", 2}, {"xy1  ", 1}}));
}

TEST(WriterIndex, LogicalKeysAreTOrFWithBinaryFill) {
    TablePlan plan;
    plan.fields = {{"ACTIVE", 'L', 1}};
    // True and "y" give 'T'; false and a blank value give 'F'.
    plan.rows = {Row{{true}, false}, Row{{false}, false}, Row{{Value()}, false}, Row{{"y"}, false}};
    plan.tags = {tagOn(plan, "TACTIVE", "ACTIVE")};
    // tagOn takes the key type from the field it names, here the L field.
    EXPECT_EQ(plan.tags[0].type, KeyType::Logical);
    const TempDir dir;
    writeTable(dir.path(), "L", plan);
    const auto tags = writertest::inspectCdx(readFile(dir.file("L.cdx")), {"TACTIVE"});
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].keyLength, 1);
    EXPECT_EQ(tags[0].entries,
              (std::vector<std::pair<std::string, std::uint32_t>>{{"F", 2}, {"F", 3}, {"T", 1}, {"T", 4}}));
}

// Plans the formats cannot hold are refused before anything is written.
struct BadPlan {
    std::string what;
    std::function<void(TablePlan&)> change;
};

void PrintTo(const BadPlan& c, std::ostream* out) { *out << c.what; }

class WriterRefused : public testing::TestWithParam<BadPlan> {};

// Each case changes one thing in a plan that is otherwise valid, so the exception must come from
// that change.
TEST_P(WriterRefused, ThrowsInvalidArgument) {
    TablePlan plan;
    plan.fields = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 6, 2}};
    plan.rows = {Row{{"A", 1.0}, false}};
    plan.tags = {tagOn(plan, "TNAME", "NAME")};
    const TempDir dir;
    EXPECT_THROW(
        {
            GetParam().change(plan);
            writeTable(dir.path(), "B", plan);
        },
        std::invalid_argument);
}

// The key is the NAME field as it stands; keyLength is set separately, so it need not match the
// field's 10 bytes.
TagPlan customTag(std::string name, int length) {
    TagPlan tag;
    tag.name = std::move(name);
    tag.expression = "NAME";
    tag.keyLength = length;
    tag.key = [](const Record& r) { return std::string(r["NAME"]); };
    return tag;
}

INSTANTIATE_TEST_SUITE_P(
    BadPlans, WriterRefused,
    testing::Values(
        BadPlan{"field name of 11 bytes", [](TablePlan& s) { s.fields[0].name = "ABCDEFGHIJK"; }},
        BadPlan{"date field not 8 bytes", [](TablePlan& s) { s.fields.push_back({"D", 'D', 6}); }},
        BadPlan{"numeric text wider than the field", [](TablePlan& s) { s.rows[0].values[1] = "1234567"; }},
        BadPlan{"raw bytes of the wrong length", [](TablePlan& s) { s.rows[0].values[0] = Value::raw("AB"); }},
        BadPlan{"number in a character field", [](TablePlan& s) { s.rows[0].values[0] = 5; }},
        BadPlan{"more values than fields", [](TablePlan& s) { s.rows[0].values.push_back("X"); }},
        BadPlan{"key of 241 bytes", [](TablePlan& s) { s.tags.push_back(customTag("T241", 241)); }},
        BadPlan{"numeric key not 8 bytes",
                [](TablePlan& s) {
                    s.tags.push_back(customTag("TNUM", 8));
                    s.tags.back().type = KeyType::Numeric;  // key function gives 10 bytes
                }},
        BadPlan{"two tags of one name", [](TablePlan& s) { s.tags.push_back(tagOn(s, "tname", "AMOUNT")); }},
        BadPlan{"tag name of 11 bytes", [](TablePlan& s) { s.tags[0].name = "TNAMETOOLONG"; }},
        BadPlan{"FOR text without a condition", [](TablePlan& s) { s.tags[0].forExpression = "NAME=\"A\""; }},
        BadPlan{"expression on an unknown field", [](TablePlan& s) { s.tags.push_back(tagOn(s, "TX", "NOPE")); }},
        BadPlan{"character and numeric terms joined",
                [](TablePlan& s) { s.tags.push_back(tagOn(s, "TX", "NAME+AMOUNT")); }},
        BadPlan{"more tags than the directory page holds", [](TablePlan& s) {
                    // Adds 200 tags, T100 to T299, for 201 with TNAME.
                    for (int i = 100; i < 300; ++i) s.tags.push_back(customTag("T" + std::to_string(i), 10));
                }}));

}  // namespace
