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

// A leaf with its keys written out in full.
struct Leaf {
    std::uint32_t offset = kNoNode;
    NodeHeader header;
    int count = 0;
    std::vector<std::uint8_t> keys;     // count * keyLength bytes
    std::vector<std::uint32_t> values;  // record numbers

    // Sized once for the tree, so that decoding never allocates.
    explicit Leaf(int keyLength);
};

// Decodes the leaf page at offset into leaf; raises Error when the node is not
// a leaf, its entry layout is impossible, its key bytes overlap its entries,
// or a record number lies outside 1..tree.maxValue.
void DecodeLeaf(const std::uint8_t* page, std::uint32_t offset, const TreeSpec& tree, Leaf& leaf);

// Raises Error unless header describes an interior node of a key tree.
void CheckInterior(const NodeHeader& header, const TreeSpec& tree);
const std::uint8_t* InteriorKey(const std::uint8_t* page, int i, int keyLength);
std::uint32_t InteriorChild(const std::uint8_t* page, int i, int keyLength);

}  // namespace tables::detail
