// The writer against an independent xBase engine: each fixture table is
// read back into a plan (fields, raw records, deleted flags, header date)
// with the fixture's tags, written again, and the .dbf and .cdx must come
// out byte for byte as that engine wrote them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/tablewriter.h"
#include "tests/writer/cdx_inspect.h"

namespace {

using namespace tablewriter;
using testing_support::TempDir;

// Fields are set in aggregate order, so {"HNAMEDSC", "NAME", "", {}, true} sets descending, and a
// sixth value sets unique.
struct TagCase {
    std::string name;
    std::string expression;
    std::string forExpression = {};
    Predicate forCondition = {};
    bool descending = false;
    bool unique = false;
};

struct FixtureCase {
    std::string folder;
    std::string table;
    std::vector<TagCase> tags;
};

void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.folder << "/" << c.table; }

// Fixtures sit under the QUENDRAL_TEST_DATA root, in folder/table plus extension.
std::string fixturePath(const FixtureCase& c, const std::string& extension) {
    return std::string(QUENDRAL_TEST_DATA) + "/" + c.folder + "/" + c.table + extension;
}

// Little-endian 16-bit value: bytes 0x10 0x27 give 0x2710, which is 10000.
unsigned u16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// The fixture's table as a plan: its header fields, descriptors and the raw
// bytes of every record.
TablePlan planOf(const std::string& dbf) {
    TablePlan plan;
    plan.version = static_cast<std::uint8_t>(dbf[0]);
    const int year = static_cast<unsigned char>(dbf[1]);
    // The year byte counts from 2000 for versions 0x30 to 0x32 and from 1900 otherwise; the month
    // and day bytes are used as they are.
    plan.lastUpdate = {plan.version >= 0x30 && plan.version <= 0x32 ? 2000 + year : 1900 + year, dbf[2], dbf[3]};
    plan.codePage = static_cast<std::uint8_t>(dbf[29]);
    // The record count is 32 bits wide, read as two 16-bit halves from offsets 4..7.
    const std::uint32_t count = u16(dbf, 4) | u16(dbf, 6) << 16;
    const unsigned headerLength = u16(dbf, 8);
    const unsigned recordLength = u16(dbf, 10);
    // Field descriptors are 32 bytes each from offset 32, ended by a 0x0D byte; the name is 11
    // bytes cut at the first NUL, with the type at 11, the length at 16, the decimals at 17 and
    // byte 18 carried along.
    for (std::size_t at = 32; dbf[at] != 0x0D; at += 32) {
        const std::string name = dbf.substr(at, 11);
        plan.fields.push_back({name.substr(0, name.find('\0')), dbf[at + 11], static_cast<unsigned char>(dbf[at + 16]),
                               static_cast<unsigned char>(dbf[at + 17]), static_cast<std::uint8_t>(dbf[at + 18])});
    }
    for (std::uint32_t r = 0; r < count; ++r) {
        // Records start at the header length; each begins with one flag byte, '*' for deleted,
        // followed by the field bytes in descriptor order.
        std::size_t at = headerLength + r * recordLength;
        Row row;
        row.deleted = dbf[at] == '*';
        ++at;
        for (const FieldPlan& field : plan.fields) {
            // Values are kept raw, so the rewrite can reproduce every byte, padding included.
            row.values.push_back(Value::raw(dbf.substr(at, static_cast<std::size_t>(field.length))));
            at += static_cast<std::size_t>(field.length);
        }
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

// Offset of the first differing byte, or "equal".
std::string firstDifference(const std::string& expected, const std::string& actual) {
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (expected[i] != actual[i]) return "first difference at byte " + std::to_string(i);
    }
    if (expected.size() != actual.size()) {
        return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
    }
    return "equal";
}

// Predicates matching the FOR texts paired with them in cases().
bool statusActive(const Record& r) { return r["STATUS"] == "A"; }
bool positiveAmount(const Record& r) { return numericValue(r["CNIMPORTE"]) > 0; }

const std::vector<FixtureCase>& cases() {
    static const std::vector<FixtureCase> all = {
        {"engine", "FLOATTAB", {{"FKEY", "CCKEY"}, {"FAMOUNT", "CFAMOUNT"}}},
        {"engine", "HIGHKEYS",
         {{"HNAME", "NAME"}, {"HUPPER", "UPPER(NAME)"}, {"HCODE", "CODE"}, {"HNAMEDSC", "NAME", "", {}, true}}},
        {"engine", "EMPTYTAB", {{"EKEY", "CCKEY"}, {"EVAL", "CNVAL"}, {"EDATE", "CDDATE"}}},
        {"engine", "ALLDEL", {{"AKEY", "CCKEY"}, {"AVAL", "CNVAL"}, {"ADATE", "CDDATE"}}},
        {"engine", "MEMOTAB", {{"MKEY", "CCKEY"}}},
        {"engine", "VFPTAB",
         {{"VCLAVE", "CCCLAVE"},
          {"VIMPORTE", "CNIMPORTE"},
          {"VFECHA", "CDFECHA"},
          {"VNOMBRE", "UPPER(CCNOMBRE)", "CNIMPORTE>0", positiveAmount}}},
        {"engine", "BIGTAB",
         {{"TNAME", "NAME"},
          {"TAMOUNT", "AMOUNT"},
          {"TBIRTH", "BIRTH"},
          {"TNAMEDSC", "NAME", "", {}, true},
          {"TACTIVE", "NAME", "STATUS=\"A\"", statusActive},
          {"TUCODE", "CODE", "", {}, false, true},
          {"TCODE", "CODE"}}},
        {"dornavi-sample", "QVCATORG", {{"Z1CATORG", "CCCVEORG"}, {"Z2CATORG", "UPPER(CCNOMORG)"}}},
        {"dornavi-sample", "QVDATINS", {}},
        {"dornavi-sample", "QVHISEMP",
         {{"Z1HISEMP", "CCRFCEMP"},
          {"Z2HISEMP", "CCCVEEMP"},
          {"Z3HISEMP", "UPPER(CCNOMBRE)"},
          {"Z4HISEMP", "CCAPEPAT+CCAPEMAT+CCNOMBRE"}}},
        {"dornavi-sample", "QVHISING", {{"Z1HISING", "CCCVEING"}, {"Z2HISING", "CCCVEORG+CCANOPRO+CCRFCEMP+CCCVEING"}}},
        {"dornavi-sample", "QVHISDED", {{"Z1HISDED", "CCCVEDES"}, {"Z2HISDED", "CCCVEORG+CCANOPRO+CCRFCEMP+CCCVEDES"}}},
        {"dornavi-sample", "QVCENSO", {{"Z1CENSO", "CCRFCEMP"}}},
    };
    return all;
}

class WriterFixtureCopy : public testing::TestWithParam<FixtureCase> {};

TEST_P(WriterFixtureCopy, RewritesTheSameBytes) {
    const FixtureCase& c = GetParam();
    // Tags are appended in the order listed, which is the order in which the writer receives them.
    TablePlan plan = planOf(readFile(fixturePath(c, ".dbf")));
    for (const TagCase& t : c.tags) {
        TagPlan tag = tagOn(plan, t.name, t.expression);
        tag.forExpression = t.forExpression;
        tag.forCondition = t.forCondition;
        tag.descending = t.descending;
        tag.unique = t.unique;
        plan.tags.push_back(std::move(tag));
    }
    const TempDir dir;
    writeTable(dir.path(), c.table, plan);

    EXPECT_EQ(firstDifference(readFile(fixturePath(c, ".dbf")), readFile(dir.file(c.table + ".dbf"))), "equal");
    // A table with no tags must get no .cdx file at all.
    if (c.tags.empty()) {
        EXPECT_FALSE(std::filesystem::exists(dir.file(c.table + ".cdx")));
        return;
    }
    const std::string expected = readFile(fixturePath(c, ".cdx"));
    const std::string written = readFile(dir.file(c.table + ".cdx"));
    EXPECT_EQ(firstDifference(expected, written), "equal");
    // The fixture itself passes the structural checks the writer's own
    // output is held to elsewhere.
    std::set<std::string> binary;
    // Tags that are not character tags are decoded with the NUL fill byte.
    for (const TagPlan& tag : plan.tags) {
        if (tag.type != KeyType::Character) binary.insert(tag.name);
    }
    EXPECT_NO_THROW(writertest::inspectCdx(expected, binary));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WriterFixtureCopy, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<FixtureCase>& info) { return info.param.table; });

}  // namespace
