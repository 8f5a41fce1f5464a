// Leaf nodes built by hand: searching a leaf through the duplicate counts and
// writing out one key at a time give the keys and positions that a plain
// comparison of the written-out keys gives, whatever the targets and however
// much of each key the entries share; a damaged entry far into a leaf raises
// Error whenever a walk reaches it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tables/cdx_node.h"
#include "platform/tables/tables.h"

namespace tables_test {
namespace {

using tables::detail::Leaf;
using tables::detail::TreeShape;

constexpr int kEntryBytes = 4;  // record number 16 bits, dup 8, trail 8
using Page = std::array<std::uint8_t, tables::detail::kPageSize>;

// How many bytes an entry says it shares with the key before it, given how
// many it could share and how many fill bytes end it.
using SharePolicy = std::function<int(int common, int keyLength, int trail)>;

// The shared part never reaches into the trailing fill (as the files have it).
int ShareAll(int common, int keyLength, int trail) { return std::min(common, keyLength - trail); }
// Fewer bytes than could be shared, which leaves more bytes to compare.
int ShareHalf(int common, int keyLength, int trail) { return ShareAll(common, keyLength, trail) / 2; }

int CommonLength(const std::string& a, const std::string& b) {
    int n = 0;
    while (n < static_cast<int>(a.size()) && a[n] == b[n]) ++n;
    return n;
}

void PutEntry(Page& page, int i, std::uint32_t value) {
    for (int b = 0; b < kEntryBytes; ++b) page[24 + i * kEntryBytes + b] = static_cast<std::uint8_t>(value >> (8 * b));
}

// A root leaf of keys (ascending, all of keyLength bytes), record number i + 1
// for key i.
Page BuildLeaf(const std::vector<std::string>& keys, char fill, const SharePolicy& share) {
    Page page{};
    const int keyLength = static_cast<int>(keys.front().size());
    page[0] = 3;
    page[2] = static_cast<std::uint8_t>(keys.size());
    std::fill(page.begin() + 4, page.begin() + 12, 0xFF);
    page[20] = 16;
    page[21] = 8;
    page[22] = 8;
    page[23] = kEntryBytes;
    int pos = static_cast<int>(page.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        int trail = 0;
        while (trail < keyLength && key[keyLength - 1 - trail] == fill) ++trail;
        const int dup = i == 0 ? 0 : share(CommonLength(keys[i - 1], key), keyLength, trail);
        const int stored = keyLength - dup - trail;
        pos -= stored;
        if (pos < 24 + kEntryBytes * static_cast<int>(keys.size())) throw std::logic_error("the keys do not fit a leaf");
        std::memcpy(page.data() + pos, key.data() + dup, static_cast<std::size_t>(stored));
        PutEntry(page, static_cast<int>(i), static_cast<std::uint32_t>(i + 1) | dup << 16 | trail << 24);
    }
    return page;
}

TreeShape Tree(const std::vector<std::string>& keys, char fill) {
    return TreeShape{"LEAF.cdx", 0, static_cast<int>(keys.front().size()), static_cast<std::uint8_t>(fill),
                    static_cast<std::uint32_t>(keys.size())};
}

bool Wanted(const std::string& key, const std::string& target, bool above) {
    const int c = std::memcmp(key.data(), target.data(), target.size());
    return above ? c > 0 : c >= 0;
}

int FirstWanted(const std::vector<std::string>& keys, int from, const std::string& target, bool above) {
    for (int i = from; i < static_cast<int>(keys.size()); ++i) {
        if (Wanted(keys[i], target, above)) return i;
    }
    return static_cast<int>(keys.size());
}

// Every leading part of every key, each also with its last byte one lower
// and one higher, and runs of fill bytes.
std::vector<std::string> Targets(const std::vector<std::string>& keys, char fill) {
    std::vector<std::string> targets;
    for (const std::string& key : keys) {
        for (std::size_t n = 0; n <= key.size(); ++n) {
            const std::string part = key.substr(0, n);
            targets.push_back(part);
            if (n == 0) continue;
            for (int step : {-1, 1}) {
                std::string near = part;
                const int last = static_cast<std::uint8_t>(near.back()) + step;
                if (last < 0 || last > 255) continue;
                near.back() = static_cast<char>(last);
                targets.push_back(near);
            }
        }
    }
    for (std::size_t n = 1; n <= keys.front().size(); ++n) targets.emplace_back(n, fill);
    return targets;
}

std::vector<std::string> Sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return std::memcmp(a.data(), b.data(), a.size()) < 0;
    });
    return keys;
}

std::string Written(const Leaf& leaf, int keyLength) {
    return std::string(reinterpret_cast<const char*>(leaf.Key()), static_cast<std::size_t>(keyLength));
}

struct LeafCase {
    const char* name;
    char fill;
    std::vector<std::string> keys;  // sorted by the test
    SharePolicy share;
};

// Keys of 40 bytes sharing long leading parts, many ending in fill bytes:
// with 40 of them, more entries than one check run, keys longer than two
// copy blocks.
std::vector<std::string> LongKeys(int count) {
    std::vector<std::string> keys;
    const std::string base = "ORGANIZACION2024RFCXAXB850101";
    for (int i = 0; i < count; ++i) {
        std::string key = base.substr(0, static_cast<std::size_t>(12 + i % 17)) + std::to_string(i / 3);
        key.resize(40, ' ');
        keys.push_back(key);
    }
    return keys;
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

std::vector<LeafCase> Cases() {
    const std::vector<std::string> text = {"A   ", "AB  ", "AB  ", "AB  ", "AB A", "ABA ", "ABAB",
                                           "AC  ", "B   ", "B  !", "B !!", "BB  ", "\x7F   "};
    const std::vector<std::string> binary = {Bytes({0, 0, 0}),       Bytes({0, 0, 1}),       Bytes({1, 0, 0}),
                                             Bytes({0x7F, 0xFF, 0}), Bytes({0x80, 0, 0}),    Bytes({0x80, 0, 0}),
                                             Bytes({0x80, 0x80, 0}), Bytes({0xFF, 0, 0}),    Bytes({0xFF, 0xFF, 0xFF})};
    return {
        {"TextKeysSharingAll", ' ', text, ShareAll},
        {"TextKeysSharingHalf", ' ', text, ShareHalf},
        {"TextKeysSharingNone", ' ', text, [](int, int, int) { return 0; }},
        {"BinaryKeysWithZeroFill", '\0', binary, ShareAll},
        {"BinaryKeysSharingHalf", '\0', binary, ShareHalf},
        {"LongKeysSharingAll", ' ', LongKeys(40), ShareAll},
        {"LongKeysSharingHalf", ' ', LongKeys(24), ShareHalf},
    };
}

class LeafSearch : public ::testing::TestWithParam<LeafCase> {
protected:
    void SetUp() override {
        keys_ = Sorted(GetParam().keys);
        page_ = BuildLeaf(keys_, GetParam().fill, GetParam().share);
    }

    std::vector<std::string> keys_;
    Page page_{};
};

// From the first key, and from every later key after an unwanted one (as a
// scope's remaining keys are searched from the current key).
TEST_P(LeafSearch, FindsTheFirstWantedKeyAsAPlainComparisonDoes) {
    Leaf leaf(Tree(keys_, GetParam().fill));
    leaf.Decode(page_.data(), 0x400);
    const int count = static_cast<int>(keys_.size());
    for (const std::string& target : Targets(keys_, GetParam().fill)) {
        for (const bool above : {false, true}) {
            SCOPED_TRACE(testing::Message() << "target \"" << target << "\" above " << above);
            EXPECT_EQ(leaf.Find(0, tables::detail::kBeforeEveryKey, target, above), FirstWanted(keys_, 0, target, above));
            for (int from = 1; from < count && !Wanted(keys_[from - 1], target, above); ++from) {
                const auto before = tables::detail::MatchKey(reinterpret_cast<const std::uint8_t*>(keys_[from - 1].data()), target);
                ASSERT_EQ(leaf.Find(from, before, target, above), FirstWanted(keys_, from, target, above)) << "from " << from;
            }
        }
    }
}

// Forward one at a time, backward, and in jumps both ways.
TEST_P(LeafSearch, WritesOutEachKeyWhateverTheKeyWrittenBefore) {
    const TreeShape tree = Tree(keys_, GetParam().fill);
    Leaf leaf(tree);
    leaf.Decode(page_.data(), 0x400);
    const int count = static_cast<int>(keys_.size());
    std::vector<int> order;
    for (int i = 0; i < count; ++i) order.push_back(i);
    for (int i = count - 1; i >= 0; --i) order.push_back(i);
    for (int i = 0; i < count; ++i) order.push_back(i * 7 % count);
    for (const int i : order) {
        leaf.WriteOutTo(i);
        ASSERT_EQ(Written(leaf, tree.keyLength), keys_[i]) << "key " << i;
        ASSERT_EQ(leaf.Value(i), static_cast<std::uint32_t>(i + 1)) << "key " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, LeafSearch, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged entry near the end of a leaf of the long keys: reaching it raises
// Error, and so does every later attempt, by writing out or by searching.
TEST(LeafDamage, AnEntryFarIntoTheLeafRaisesErrorWheneverReached) {
    struct Defect {
        const char* name;
        const char* error;
        std::function<void(Page&)> patch;
    };
    const std::vector<std::string> keys = Sorted(LongKeys(40));
    const std::vector<Defect> defects = {
        {"RecordNumberZero", "record number outside the table", [](Page& p) { PutEntry(p, 35, 0); }},
        {"CountsExceedTheKey", "leaf key counts exceed the key", [](Page& p) { PutEntry(p, 35, 1 | 30 << 16 | 30 << 24); }},
        {"KeyBytesOverlapTheEntries", "leaf key bytes overlap the entries",
         [](Page& p) {
             for (int i = 30; i < 40; ++i) PutEntry(p, i, static_cast<std::uint32_t>(i + 1));
         }},
    };
    for (const Defect& defect : defects) {
        SCOPED_TRACE(defect.name);
        Page page = BuildLeaf(keys, ' ', ShareAll);
        defect.patch(page);
        Leaf leaf(Tree(keys, ' '));
        leaf.Decode(page.data(), 0x400);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                leaf.WriteOutTo(39);
                ADD_FAILURE() << "no error";
            } catch (const tables::Error& e) {
                EXPECT_NE(std::string(e.what()).find(defect.error), std::string::npos) << e.what();
            }
        }
        EXPECT_THROW(leaf.Find(0, tables::detail::kBeforeEveryKey, std::string(40, '\xFF'), false), tables::Error);
    }
}

}  // namespace
}  // namespace tables_test
