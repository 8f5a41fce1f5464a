#pragma once
// Nodes of the key trees of a compound index (.cdx). Every node is one
// 512-byte page at an absolute, 512-aligned file offset; 0xFFFFFFFF is "no
// node". Numbers are little-endian except the two in interior entries.
//
// Node header (every node):
//   off 0   u16  attributes: 0x01 root, 0x02 leaf (anything above 3: not a node)
//   off 2   u16  number of keys
//   off 4   u32  left sibling on the same level
//   off 8   u32  right sibling on the same level
//
// Interior node: count entries of keyLen + 8 bytes from offset 12, at most
// 500 / (keyLen + 8) of them. Entry i describes child i by the greatest key
// of its subtree:
//   key     keyLen bytes, complete, padded with the fill byte
//   recno   u32 BE, the record number of that key
//   child   u32 BE, offset of the child node
//
// Leaf node: keys compressed against the previous key of the same node.
//   off 12  u16  free bytes between the entries and the key bytes
//   off 14  u32  record-number mask     off 18 u8 duplicate-count mask
//   off 19  u8   trailing-count mask
//   off 20  u8   RB: bits of the record number
//   off 21  u8   DB: bits of the duplicate count
//   off 22  u8   TB: bits of the trailing count
//   off 23  u8   NB: bytes per entry (RB + DB + TB <= 8 * NB)
//   off 24  count entries of NB bytes, each one little-endian number holding
//           recno (low RB bits), dup (next DB bits), trail (next TB bits)
//   key bytes grow down from the end of the page: key i keeps dup bytes of
//   key i - 1, then keyLen - dup - trail stored bytes, then trail fill bytes.
// The parameters change from node to node; the masks are derived from the
// bit counts. In the tag list the "record number" is a tag header offset.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tables::detail {

constexpr std::size_t kPageSize = 512;
constexpr std::uint32_t kNoNode = 0xFFFFFFFF;
// Longest key a tag may have.
constexpr int kMaxKeyLength = 240;
// Most entries a leaf can hold (one byte per entry, every key fully shared).
constexpr int kMaxLeafEntries = 488;

struct NodeHeader {
    std::uint16_t attributes = 0;
    std::uint16_t count = 0;
    std::uint32_t left = kNoNode;
    std::uint32_t right = kNoNode;

    bool IsLeaf() const { return (attributes & 0x02) != 0; }
};

NodeHeader ReadNodeHeader(const std::uint8_t* page);

// One tree of the file: a tag, or the tag list itself.
struct TreeShape {
    std::string name;       // for error texts: file and tag
    std::uint32_t root = 0;
    int keyLength = 0;      // 1..kMaxKeyLength
    std::uint8_t fill = ' ';  // byte that pads keys: blank for text, 0 for binary keys
    std::uint32_t maxValue = 0;  // largest valid record number (or header offset)
};

// Leaf keys are written out in blocks of this many bytes, at least one per
// part of a key, which may read and write up to kKeyBlock bytes past the
// part; the buffers they read and write have that much room to spare.
constexpr int kKeyBlock = 16;

// How a key's leading bytes compare with a target of at most keyLength
// bytes: how many leading bytes they share (the target's length when they
// share all of it) and the sign of the first difference, as unsigned bytes
// (0 when they share the whole target).
struct Match {
    int common = 0;
    int sign = -1;
};

// What a search of a leaf from its first key knows of "the key before it":
// nothing shared, and below any target.
constexpr Match kBeforeEveryKey{0, -1};

// How the leading target.size() bytes of key compare with target.
Match MatchKey(const std::uint8_t* key, std::string_view target);

// A leaf entry once checked: where its stored key bytes lie in the page (low
// 16 bits), how many bytes it shares with the key before it (next 8) and how
// many fill bytes end it (top 8), in one word stored at once.
struct LeafEntry {
    std::uint32_t bits = 0;

    int At() const { return static_cast<int>(bits & 0xFFFF); }
    int Dup() const { return static_cast<int>((bits >> 16) & 0xFF); }
    int Trail() const { return static_cast<int>(bits >> 24); }
};

// A leaf as a cursor reads it. Its entries are checked (key counts, key
// bytes within the page, record numbers) in order, a run at a time, as the
// cursor first reaches them, always before any key byte or record number
// they give is read; one key is written out at a time. A seek compares keys
// with its target through the duplicate counts and the bytes in the page,
// without writing out the keys it passes, and writing out a key writes only
// the entries its bytes come from: writing out every key before the one
// sought cost more than the rest of the seek.
class Leaf {
public:
    explicit Leaf(const TreeShape& tree);

    // Takes the leaf page at offset; raises Error when the node is not a leaf
    // or its entry layout is impossible. A leaf that fails holds no node
    // afterwards.
    void Decode(const std::uint8_t* page, std::uint32_t offset);
    // Writes out key i (0 <= i < Count()) in place of the one written out
    // before. This and Find raise Error when an entry they reach has key
    // counts that exceed the key, key bytes that overlap the entries, or a
    // record number outside 1..tree.maxValue.
    void WriteOutTo(int i);
    // The first key from key `from` on whose leading target.size() bytes
    // compare >= target (> target when above), or Count() when there is
    // none. before is how key from - 1 compares with target
    // (kBeforeEveryKey when from is 0) and must itself not be wanted.
    int Find(int from, Match before, std::string_view target, bool above);
    // Checks the record number of every entry (1..tree.maxValue), so that
    // Value(i) holds for every key, and nothing else of the entries: a pass
    // that counts keys reads no key bytes.
    void CheckRecordNumbers();

    std::uint32_t Offset() const { return offset_; }
    const NodeHeader& Header() const { return header_; }
    int Count() const { return count_; }
    // The key written out last (keyLength bytes, then room to spare).
    const std::uint8_t* Key() const { return key_.data(); }
    // Record number of key i, once written out, found or checked, or of a
    // key between those; of every key after CheckRecordNumbers.
    std::uint32_t Value(int i) const { return values_[static_cast<std::size_t>(i)]; }

private:
    struct Layout {
        int recordBits = 0;
        int dupBits = 0;
        int trailBits = 0;
        int entryBytes = 0;
        int entriesEnd = 0;  // page offset where the entries end
    };
    static constexpr int kCheckRun = 16;

    void CheckThrough(int i);
    // How the key of entry e compares with target, given that it shares its
    // first Dup() bytes with the target.
    Match CompareFrom(LeafEntry e, std::string_view target) const;
    void WriteOutFrom(int i, int known);
    void WriteOut(LeafEntry e);

    TreeShape tree_;
    std::uint32_t offset_ = kNoNode;
    NodeHeader header_;
    int count_ = 0;
    Layout layout_;
    int checked_ = 0;     // entries checked, from the first
    int keyBytesAt_ = 0;  // page offset of the stored key bytes of the last entry checked
    int written_ = -1;    // key written out, -1 for none
    // The node, with room to spare for whole 8-byte entry loads and whole
    // key blocks at its end.
    std::array<std::uint8_t, kPageSize + kKeyBlock> page_{};
    std::array<LeafEntry, kMaxLeafEntries> entries_{};
    std::array<std::uint32_t, kMaxLeafEntries> values_{};
    std::array<std::uint8_t, kMaxKeyLength + kKeyBlock> key_{};
    std::array<std::uint8_t, kKeyBlock> fillBlock_{};
};

// Raises Error unless header describes an interior node of a key tree.
void CheckInterior(const NodeHeader& header, const TreeShape& tree);
inline const std::uint8_t* InteriorKey(const std::uint8_t* page, int i, int keyLength) {
    constexpr int kInteriorEntriesAt = 12;
    return page + kInteriorEntriesAt + i * (keyLength + 8);
}
std::uint32_t InteriorChild(const std::uint8_t* page, int i, int keyLength);

}  // namespace tables::detail
