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
#include <vector>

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
struct TreeSpec {
    std::string name;       // for error texts: file and tag
    std::uint32_t root = 0;
    int keyLength = 0;      // 1..kMaxKeyLength
    std::uint8_t fill = ' ';  // byte that pads keys: blank for text, 0 for binary keys
    std::uint32_t maxValue = 0;  // largest valid record number (or header offset)
};

// Leaf keys are written out in blocks of this many bytes, which may write up
// to kKeyBlock - 1 bytes past the part they write; the buffers they read and
// write have that much room to spare.
constexpr int kKeyBlock = 16;

// A leaf as a cursor reads it: every entry checked and its record number read
// when the leaf is decoded, its keys written out in full only up to the one
// the cursor goes to. A seek stops at the first key it wants, and writing out
// every key of a leaf on every seek cost more than the rest of the seek.
class Leaf {
public:
    // Sized once for the tree, so that decoding never allocates.
    explicit Leaf(const TreeSpec& tree);

    // Decodes the leaf page at offset; raises Error when the node is not a
    // leaf, its entry layout is impossible, its key bytes overlap its entries,
    // or a record number lies outside 1..tree.maxValue. A leaf that fails
    // holds no node afterwards.
    void Decode(const std::uint8_t* page, std::uint32_t offset, const TreeSpec& tree);
    // Writes out the keys up to key i (0 <= i < Count()).
    void WriteOutTo(int i);

    std::uint32_t Offset() const { return offset_; }
    const NodeHeader& Header() const { return header_; }
    int Count() const { return count_; }
    // Key i, once written out (keyLength bytes).
    const std::uint8_t* Key(int i) const { return keys_.data() + static_cast<std::size_t>(i) * keyLength_; }
    std::uint32_t Value(int i) const { return values_[static_cast<std::size_t>(i)]; }

private:
    // Where an entry's stored key bytes lie in the page, how many bytes it
    // shares with the key before it, and how many fill bytes end it.
    struct Entry {
        std::uint16_t at = 0;
        std::uint8_t dup = 0;
        std::uint8_t trail = 0;
    };

    int keyLength_;
    std::uint8_t fill_;
    std::uint32_t offset_ = kNoNode;
    NodeHeader header_;
    int count_ = 0;
    int written_ = 0;  // keys written out
    std::array<std::uint8_t, kPageSize + kKeyBlock> page_{};  // the node, for the keys not written out yet
    std::vector<Entry> entries_;
    std::vector<std::uint8_t> keys_;      // count * keyLength bytes
    std::vector<std::uint32_t> values_;   // record numbers
};

// Raises Error unless header describes an interior node of a key tree.
void CheckInterior(const NodeHeader& header, const TreeSpec& tree);
const std::uint8_t* InteriorKey(const std::uint8_t* page, int i, int keyLength);
std::uint32_t InteriorChild(const std::uint8_t* page, int i, int keyLength);

}  // namespace tables::detail
