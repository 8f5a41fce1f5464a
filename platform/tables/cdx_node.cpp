#include "platform/tables/cdx_node.h"

#include <cstring>

#include "platform/tables/bytes.h"
#include "platform/tables/tables.h"

namespace tables::detail {
namespace {

constexpr int kCountAt = 2;
constexpr int kLeftAt = 4;
constexpr int kRightAt = 8;
constexpr int kInteriorEntriesAt = 12;
constexpr int kInteriorArea = 500;
constexpr int kRecordBitsAt = 20;
constexpr int kDupBitsAt = 21;
constexpr int kTrailBitsAt = 22;
constexpr int kEntryBytesAt = 23;
constexpr int kLeafEntriesAt = 24;

[[noreturn]] void Damaged(const TreeSpec& tree, const char* why) {
    throw Error(tree.name + ": damaged index (" + why + ")");
}

std::uint64_t Mask(int bits) { return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1; }

// bits of v from bit shift up; shift + bits <= 64.
std::uint64_t BitField(std::uint64_t v, int shift, int bits) {
    return bits == 0 ? 0 : (v >> shift) & Mask(bits);
}

}  // namespace

NodeHeader ReadNodeHeader(const std::uint8_t* page) {
    return NodeHeader{Le16(page), Le16(page + kCountAt), Le32(page + kLeftAt), Le32(page + kRightAt)};
}

Leaf::Leaf(int keyLength)
    : keys(static_cast<std::size_t>(kMaxLeafEntries) * keyLength), values(kMaxLeafEntries) {}

void DecodeLeaf(const std::uint8_t* page, std::uint32_t offset, const TreeSpec& tree, Leaf& leaf) {
    const NodeHeader header = ReadNodeHeader(page);
    if (header.attributes > 3 || !header.IsLeaf()) Damaged(tree, "leaf expected");
    const int rb = page[kRecordBitsAt], db = page[kDupBitsAt], tb = page[kTrailBitsAt];
    const int nb = page[kEntryBytesAt];
    if (nb < 1 || nb > 8 || rb < 1 || rb > 32 || rb + db + tb > 8 * nb) {
        Damaged(tree, "leaf entry bit widths exceed the entry");
    }
    const int count = header.count;
    const int entriesEnd = kLeafEntriesAt + count * nb;
    if (entriesEnd > static_cast<int>(kPageSize)) Damaged(tree, "key count cannot fit the node");

    const int keyLength = tree.keyLength;
    std::uint8_t* previous = nullptr;
    int pos = static_cast<int>(kPageSize);
    for (int i = 0; i < count; ++i) {
        const std::uint64_t v = LeN(page + kLeafEntriesAt + i * nb, nb);
        const std::uint64_t recno = BitField(v, 0, rb);
        const std::uint64_t dup = i == 0 ? 0 : BitField(v, rb, db);  // never shared across nodes
        const std::uint64_t trail = BitField(v, rb + db, tb);
        if (dup + trail > static_cast<std::uint64_t>(keyLength)) Damaged(tree, "leaf key counts exceed the key");
        const int stored = keyLength - static_cast<int>(dup + trail);
        if (pos - stored < entriesEnd) Damaged(tree, "leaf key bytes overlap the entries");
        pos -= stored;
        if (recno == 0 || recno > tree.maxValue) Damaged(tree, "record number outside the table");
        std::uint8_t* key = leaf.keys.data() + static_cast<std::size_t>(i) * keyLength;
        if (dup > 0) std::memcpy(key, previous, dup);
        std::memcpy(key + dup, page + pos, stored);
        std::memset(key + dup + stored, tree.fill, trail);
        leaf.values[i] = static_cast<std::uint32_t>(recno);
        previous = key;
    }
    leaf.offset = offset;
    leaf.header = header;
    leaf.count = count;
}

void CheckInterior(const NodeHeader& header, const TreeSpec& tree) {
    if (header.attributes > 3) Damaged(tree, "not a node");
    if (header.count == 0 || header.count > kInteriorArea / (tree.keyLength + 8)) {
        Damaged(tree, "key count cannot fit the node");
    }
}

const std::uint8_t* InteriorKey(const std::uint8_t* page, int i, int keyLength) {
    return page + kInteriorEntriesAt + i * (keyLength + 8);
}

std::uint32_t InteriorChild(const std::uint8_t* page, int i, int keyLength) {
    return Be32(InteriorKey(page, i, keyLength) + keyLength + 4);
}

}  // namespace tables::detail
