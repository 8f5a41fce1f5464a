#include "platform/tables/cdx_node.h"

#include <bit>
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

// The three numbers of a leaf entry: recno (low rb bits), dup (next db bits),
// trail (next tb bits); rb + db + tb <= 64. Shifts and masks are worked out
// once per leaf.
class EntryFields {
public:
    EntryFields(int rb, int db, int tb)
        : recnoMask_(Mask(rb)),
          dupShift_(db == 0 ? 0 : rb),
          dupMask_(Shifted(db, rb)),
          trailShift_(tb == 0 ? 0 : rb + db),  // rb + db may be 64 when tb is 0
          trailMask_(Shifted(tb, rb + db)) {}
    std::uint64_t Recno(std::uint64_t v) const { return v & recnoMask_; }
    std::uint64_t Dup(std::uint64_t v) const { return (v & dupMask_) >> dupShift_; }
    std::uint64_t Trail(std::uint64_t v) const { return (v & trailMask_) >> trailShift_; }

private:
    // bits ones from bit shift up (none when bits is 0, whatever the shift).
    static std::uint64_t Shifted(int bits, int shift) { return bits == 0 ? 0 : Mask(bits) << shift; }

    std::uint64_t recnoMask_;
    int dupShift_;
    std::uint64_t dupMask_;
    int trailShift_;
    std::uint64_t trailMask_;
};

// The entry of nb bytes at page offset at, as one little-endian number. On a
// little-endian host a whole 8-byte load is used where it fits the page; the
// bits it brings in above the entry's 8 * nb are never reached by the fields.
std::uint64_t EntryBits(const std::uint8_t* page, int at, int nb) {
    if (std::endian::native != std::endian::little || at + 8 > static_cast<int>(kPageSize)) {
        return LeN(page + at, nb);
    }
    std::uint64_t v;
    std::memcpy(&v, page + at, sizeof v);
    return v;
}

// n bytes from src to dst in whole blocks, each through a block on the
// stack, so that source and destination may overlap.
void CopyInBlocks(std::uint8_t* dst, const std::uint8_t* src, int n) {
    for (int at = 0; at < n; at += kKeyBlock) {
        std::uint8_t block[kKeyBlock];
        std::memcpy(block, src + at, kKeyBlock);
        std::memcpy(dst + at, block, kKeyBlock);
    }
}

void FillInBlocks(std::uint8_t* dst, std::uint8_t fill, int n) {
    for (int at = 0; at < n; at += kKeyBlock) std::memset(dst + at, fill, kKeyBlock);
}

}  // namespace

NodeHeader ReadNodeHeader(const std::uint8_t* page) {
    return NodeHeader{Le16(page), Le16(page + kCountAt), Le32(page + kLeftAt), Le32(page + kRightAt)};
}

Leaf::Leaf(const TreeSpec& tree)
    : keyLength_(tree.keyLength),
      fill_(tree.fill),
      entries_(kMaxLeafEntries),
      keys_(static_cast<std::size_t>(kMaxLeafEntries) * tree.keyLength + kKeyBlock),
      values_(kMaxLeafEntries) {}

void Leaf::Decode(const std::uint8_t* page, std::uint32_t offset, const TreeSpec& tree) {
    offset_ = kNoNode;
    count_ = 0;
    written_ = 0;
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

    const EntryFields fields(rb, db, tb);
    int pos = static_cast<int>(kPageSize);
    for (int i = 0; i < count; ++i) {
        const std::uint64_t v = EntryBits(page, kLeafEntriesAt + i * nb, nb);
        const std::uint64_t recno = fields.Recno(v);
        const std::uint64_t dup = i == 0 ? 0 : fields.Dup(v);  // never shared across nodes
        const std::uint64_t trail = fields.Trail(v);
        if (dup + trail > static_cast<std::uint64_t>(keyLength_)) Damaged(tree, "leaf key counts exceed the key");
        const int stored = keyLength_ - static_cast<int>(dup + trail);
        if (pos - stored < entriesEnd) Damaged(tree, "leaf key bytes overlap the entries");
        pos -= stored;
        if (recno == 0 || recno > tree.maxValue) Damaged(tree, "record number outside the table");
        entries_[static_cast<std::size_t>(i)] =
            Entry{static_cast<std::uint16_t>(pos), static_cast<std::uint8_t>(dup), static_cast<std::uint8_t>(trail)};
        values_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(recno);
    }
    std::memcpy(page_.data(), page, kPageSize);
    offset_ = offset;
    header_ = header;
    count_ = count;
}

// Key i is the first dup bytes of key i - 1, its stored bytes, then trail
// fill bytes. Each part is written in whole blocks: what a block writes past
// its part is written over by the next part or the next key, and a block
// copied from the key before reads nothing this key has written yet.
void Leaf::WriteOutTo(int i) {
    for (; written_ <= i; ++written_) {
        const Entry& e = entries_[static_cast<std::size_t>(written_)];
        std::uint8_t* key = keys_.data() + static_cast<std::size_t>(written_) * keyLength_;
        const int stored = keyLength_ - e.dup - e.trail;
        if (e.dup > 0) CopyInBlocks(key, key - keyLength_, e.dup);
        CopyInBlocks(key + e.dup, page_.data() + e.at, stored);
        FillInBlocks(key + e.dup + stored, fill_, e.trail);
    }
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
