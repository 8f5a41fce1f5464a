// Damaged tables, indexes and memo files, made by patching copies of the
// fixtures. Each must fail with tables::Error at some step of the table walk
// the fuzz targets run (open, a walk in record order or in a tag's order, a
// key count, a scope, a field read, the index step), never crash or loop.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/walk.h"
#include "platform/tables/tables.h"
#include "tests/tables/table_files.h"

namespace tables_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutLe16(Bytes& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutBe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}

// The patches below name offsets in the fixtures; this stops a changed
// fixture from turning a row into a test of nothing.
void Require(bool holds, const char* what) {
    if (!holds) throw std::logic_error(std::string("fixture layout changed: ") + what);
}

// FLOATTAB.dbf: 3 fields, header 130 bytes, records of 29 bytes, 20 records.
constexpr std::size_t kFloatHeader = 130;
constexpr std::size_t kFloatRecord = 29;

void RequireFloatTab(const Bytes& b) {
    Require(b.size() == kFloatHeader + 20 * kFloatRecord + 1 && b[8] == kFloatHeader && b[10] == kFloatRecord,
            "FLOATTAB.dbf");
}

// HIGHKEYS.cdx: tag HNAME has its header at 0x600 and a two-level tree: root
// 0xE00 over the leaves 0xA00 <-> 0xC00. Tag HNAMEDSC (descending) has the
// leaves 0x2400 <-> 0x2600.
constexpr std::size_t kHnameHeader = 0x600;
constexpr std::size_t kHnameRoot = 0xE00;
constexpr std::size_t kLeafA = 0xA00;
constexpr std::size_t kLeafB = 0xC00;
constexpr std::size_t kDescLeafA = 0x2400;
constexpr std::size_t kDescLeafB = 0x2600;
constexpr std::size_t kKeyLength = 20;

void RequireHighKeys(const Bytes& b) {
    Require(b.size() == 10752 && Le32(b, kHnameHeader) == kHnameRoot && b[kHnameRoot] == 1 &&
                Le32(b, kLeafA + 8) == kLeafB && Le32(b, kLeafB + 4) == kLeafA &&
                Le32(b, kDescLeafA + 8) == kDescLeafB && Le32(b, kDescLeafA + 4) == 0xFFFFFFFF,
            "HIGHKEYS.cdx");
}

// A scope walked in every tag besides those the walk picks itself.
constexpr const char* kScope = "A";

struct Defect {
    const char* name;
    const char* fixture;
    const char* extension;  // the file patched
    std::function<void(Bytes&)> patch;
};

void OnFloatTab(Bytes& b, const std::function<void(Bytes&)>& patch) {
    RequireFloatTab(b);
    patch(b);
}

void OnHighKeys(Bytes& b, const std::function<void(Bytes&)>& patch) {
    RequireHighKeys(b);
    patch(b);
}

Defect TableDefect(const char* name, std::function<void(Bytes&)> patch) {
    return {name, "FLOATTAB", ".dbf", [patch](Bytes& b) { OnFloatTab(b, patch); }};
}

Defect IndexDefect(const char* name, std::function<void(Bytes&)> patch) {
    return {name, "HIGHKEYS", ".cdx", [patch](Bytes& b) { OnHighKeys(b, patch); }};
}

const std::vector<Defect>& Defects() {
    static const std::vector<Defect> defects = {
        TableDefect("HeaderLengthBelow32", [](Bytes& b) { PutLe16(b, 8, 31); }),
        TableDefect("HeaderLengthPastTheFile", [](Bytes& b) { PutLe16(b, 8, 0xFFFF); }),
        TableDefect("RecordLengthZero", [](Bytes& b) { PutLe16(b, 10, 0); }),
        TableDefect("FieldWidthsBeyondTheRecord", [](Bytes& b) { b[32 + 16] = 200; }),
        TableDefect("NoFieldListTerminator", [](Bytes& b) { b[32 + 3 * 32] = 'X'; }),
        TableDefect("RecordCountLargerThanTheFile", [](Bytes& b) { PutLe32(b, 4, 21); }),
        TableDefect("TableCutInARecord", [](Bytes& b) { b.resize(kFloatHeader + 10 * kFloatRecord + 14); }),
        IndexDefect("IndexCutInANode", [](Bytes& b) { b.resize(kDescLeafB + 256); }),
        IndexDefect("TagListRootZero", [](Bytes& b) { PutLe32(b, 0, 0); }),
        IndexDefect("TagRootZero", [](Bytes& b) { PutLe32(b, kHnameHeader, 0); }),
        IndexDefect("TagRootPastTheEnd", [](Bytes& b) { PutLe32(b, kHnameHeader, 0x10000); }),
        IndexDefect("KeyLengthZero", [](Bytes& b) { PutLe16(b, kHnameHeader + 12, 0); }),
        IndexDefect("KeyLengthAbove240", [](Bytes& b) { PutLe16(b, kHnameHeader + 12, 241); }),
        IndexDefect("LeafBitWidthsExceedTheEntry", [](Bytes& b) { b[kLeafA + 23] = 2; }),
        IndexDefect("LeafKeyCountCannotFit", [](Bytes& b) { PutLe16(b, kLeafA + 2, 200); }),
        IndexDefect("InteriorKeyCountCannotFit", [](Bytes& b) { PutLe16(b, kHnameRoot + 2, 60); }),
        IndexDefect("InteriorKeyCountZero", [](Bytes& b) { PutLe16(b, kHnameRoot + 2, 0); }),
        IndexDefect("SiblingPointerToItself", [](Bytes& b) { PutLe32(b, kLeafA + 8, kLeafA); }),
        IndexDefect("SiblingCycleAToBToA", [](Bytes& b) { PutLe32(b, kLeafB + 8, kLeafA); }),
        IndexDefect("LeftSiblingCycleOnDescendingTag", [](Bytes& b) { PutLe32(b, kDescLeafA + 4, kDescLeafB); }),
        IndexDefect("ChildPointerIntoTagHeader",
                    [](Bytes& b) { PutBe32(b, kHnameRoot + 12 + kKeyLength + 4, kHnameHeader); }),
        IndexDefect("ChildPointerIntoIndexHeader",
                    [](Bytes& b) { PutBe32(b, kHnameRoot + 12 + kKeyLength + 4, 0); }),
        IndexDefect("ChildPointerToItsParent",
                    [](Bytes& b) { PutBe32(b, kHnameRoot + 12 + kKeyLength + 4, kHnameRoot); }),
        IndexDefect("LeafRecordNumberPastTheTable", [](Bytes& b) { b[kLeafA + 24] = 0xFF; b[kLeafA + 25] = 0x3F; }),
        {"MemoBlockPastTheEnd", "MEMOTAB", ".dbf",
         [](Bytes& b) {
             const std::size_t memoField = b[8] + 256 * b[9] + 1 + 6;  // record 1, after the deletion flag and CCKEY
             Require(b.at(memoField + 9) != ' ', "MEMOTAB.dbf record 1 has a memo");
             for (int i = 0; i < 10; ++i) b[memoField + i] = static_cast<std::uint8_t>("    999999"[i]);
         }},
    };
    return defects;
}

class DamagedFiles : public ::testing::TestWithParam<Defect> {};

TEST_P(DamagedFiles, FailWithErrorAndReleaseTheFiles) {
    const Defect& defect = GetParam();
    TempDir dir;
    const std::string path = CopyFixture(defect.fixture, dir.path());
    const std::string patched = path + defect.extension;
    Bytes bytes = ReadBytes(patched);
    defect.patch(bytes);
    WriteBytes(patched, bytes);

    tables::Engine db;
    db.SetDeleted(true);
    EXPECT_THROW(fuzz::Exercise(db, path, kScope), tables::Error);
    db.CloseAllAndSelectAreaOne();
    EXPECT_FALSE(db.HoldsFile(path + ".dbf"));
    EXPECT_FALSE(db.HoldsFile(path + ".cdx"));
}

// The undamaged fixtures pass the same steps: the rows above fail because of
// their defect, not because of the steps.
TEST(DamagedFilesBaseline, UndamagedFixturesPassEveryStep) {
    for (const char* fixture : {"FLOATTAB", "HIGHKEYS", "MEMOTAB"}) {
        TempDir dir;
        tables::Engine db;
        db.SetDeleted(true);
        EXPECT_NO_THROW(fuzz::Exercise(db, CopyFixture(fixture, dir.path()), kScope)) << fixture;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, DamagedFiles, ::testing::ValuesIn(Defects()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tables_test
