// The fields a key of a plain field join must equal: for a key expression,
// a key length and a record, whether a key matches its record. A key that
// differs from the fields in any one byte (the last of a span of side-by-side
// fields, the last of a short field, a byte past a cut, a pad byte) must not
// match; expressions that are not joins of character fields have no layout.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/tables/key_fill.h"

namespace tables_test {
namespace {

using tables::detail::FieldDesc;
using tables::detail::KeyFields;

// A C(3), B C(10), N N(5,1), C C(6), D C(9), side by side from byte 1.
const std::vector<FieldDesc>& Fields() {
    static const std::vector<FieldDesc> fields = {
        {{"A", 'C', 3, 0, 0}, 1},  {{"B", 'C', 10, 0, 0}, 4}, {{"N", 'N', 5, 1, 0}, 14},
        {{"C", 'C', 6, 0, 0}, 19}, {{"D", 'C', 9, 0, 0}, 25},
    };
    return fields;
}
const std::string kRecord = " abc0123456789  1.5uvwxyzABCDEFGHI";

struct Case {
    const char* name;
    const char* expression;
    int keyLength;
    std::string key;
    bool matches;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"SideBySideFields", "A+B", 13, "abc0123456789", true},
        {"SideBySideLastByte", "A+B", 13, "abc012345678X", false},
        {"SideBySideFirstByte", "A+B", 13, "Xbc0123456789", false},
        {"NamesInAnyCaseWithBlanks", " a + b ", 13, "abc0123456789", true},
        {"KeyOrderNotRecordOrder", "C+A", 9, "uvwxyzabc", true},
        {"ThreeBytesLastByte", "C+A", 9, "uvwxyzabX", false},
        {"SixBytesLastByte", "C+A", 9, "uvwxyXabc", false},
        {"SixBytesFirstByte", "C+A", 9, "Xvwxyzabc", false},
        {"NineBytesLastByte", "D+B", 19, "ABCDEFGHX0123456789", false},
        {"TenBytesAfterNine", "D+B", 19, "ABCDEFGHI012345678X", false},
        {"ThreeSpans", "C+D+A", 18, "uvwxyzABCDEFGHIabc", true},
        {"ThreeSpansMiddleByte", "C+D+A", 18, "uvwxyzABCDXFGHIabc", false},
        {"CutInTheSecondField", "B+D", 12, "0123456789AB", true},
        {"CutLastByte", "B+D", 12, "0123456789AX", false},
        {"CutBeforeTheLastField", "B+C", 10, "0123456789", true},
        {"PaddedWithBlanks", "A", 6, "abc   ", true},
        {"PadByteNotBlank", "A", 6, "abc  x", false},
        {"PadOfZeros", "A", 6, std::string("abc\0\0\0", 6), false},
    };
    return cases;
}

class KeyMatch : public ::testing::TestWithParam<Case> {};

TEST_P(KeyMatch, AgreesWithTheRecordsBytes) {
    const Case& c = GetParam();
    const std::optional<KeyFields> layout = KeyFields::Of(c.expression, c.keyLength, Fields());
    ASSERT_TRUE(layout.has_value());
    ASSERT_EQ(c.key.size(), static_cast<std::size_t>(c.keyLength));
    // The key as a cursor holds it: room to spare after the key's bytes.
    std::vector<std::uint8_t> key(c.key.begin(), c.key.end());
    key.resize(key.size() + 16, '?');
    const auto* record = reinterpret_cast<const std::uint8_t*>(kRecord.data());
    EXPECT_EQ(layout->Match(key.data(), record), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMatch, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyFieldsLayout, NoneForAnythingButAJoinOfCharacterFields) {
    for (const char* expression : {"A+N", "N", "UPPER(A)", "A+Z", "A+"}) {
        EXPECT_FALSE(KeyFields::Of(expression, 10, Fields()).has_value()) << expression;
    }
}

}  // namespace
}  // namespace tables_test
