// Damaged tables that the fuzz targets produced, kept in tests/data/damaged
// (name.dbf with name.cdx or name.fpt, exactly as the fuzz input held them).
// Each is replayed through the targets' walk and must end the way the table
// says: with the engine's error naming the damage, or walked to the end.
// Any other exception, a crash or a hang is a fault of the engine.
//
// Rows: every crash, hang or out-of-memory a fuzz target met (none so far),
// and one input for each kind of damage the fuzzers reached that the
// hand-made defects of the table tests do not make.

#include <gtest/gtest.h>

#include <string>

#include "fuzz/walk.h"
#include "platform/tables/tables.h"
#include "tests/support/tablewriter.h"

namespace {

struct Found {
    const char* name;      // base name in tests/data/damaged
    const char* expected;  // text of the engine's error; "" for a clean walk
};

const Found kFound[] = {
    {"cdx_child_not_a_node", "damaged index (not a node)"},
    {"cdx_expressions_outside_header", "damaged index (expressions outside the header)"},
    {"cdx_file_too_small", "damaged index (file too small)"},
    {"cdx_leaf_expected", "damaged index (leaf expected)"},
    {"cdx_leaf_key_counts_exceed_key", "damaged index (leaf key counts exceed the key)"},
    {"cdx_leaf_keys_overlap_entries", "damaged index (leaf key bytes overlap the entries)"},
    {"cdx_not_compound", "damaged index (not a compound index)"},
    {"cdx_page_length_not_512", "damaged index (pages other than 512 bytes)"},
    {"cdx_root_not_a_node", "damaged index (root is not a node)"},
    {"cdx_size_not_whole_pages", "damaged index (file size is not a whole number of pages)"},
    {"cdx_tag_header_outside_file", "damaged index (tag header outside the file)"},
    {"cdx_tag_without_name", "damaged index (tag without a name)"},
    {"dbf_field_length_zero", "damaged table (field of length 0)"},
    {"dbf_field_without_name", "damaged table (field without a name)"},
    {"dbf_header_cut_short", "damaged table (header cut short)"},
    {"dbf_memo_pointer_not_a_number", "damaged memo pointer in the table"},
    {"dbf_no_fields", "damaged table (no fields)"},
    {"dbf_unknown_version", "damaged table (unknown version byte)"},
    {"fpt_block_size_zero", "damaged memo file (block size 0)"},
    {"fpt_header_cut_short", "damaged memo file (header cut short)"},
    {"fpt_memo_past_the_end", "damaged memo file (memo runs past the end)"},
};

class FuzzFound : public ::testing::TestWithParam<Found> {};

TEST_P(FuzzFound, EndsWithTheEnginesErrorOrACleanWalk) {
    const Found& found = GetParam();
    const testing_support::TempDir copy =
        tablewriter::copyFolder(std::string(QUENDRAL_TEST_DATA) + "/damaged");
    tables::Engine engine;
    engine.RDDSETDEFAULT("DBFCDX");
    engine.SetDeleted(true);
    std::string outcome;
    try {
        fuzz::Exercise(engine, copy.file(found.name), {});
    } catch (const tables::Error& e) {
        outcome = e.what();
    }
    if (*found.expected == '\0') {
        EXPECT_EQ(outcome, "");
    } else {
        EXPECT_NE(outcome.find(found.expected), std::string::npos) << outcome;
    }
    EXPECT_TRUE(engine.OpenAliases().empty());
}

INSTANTIATE_TEST_SUITE_P(Damaged, FuzzFound, ::testing::ValuesIn(kFound),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
