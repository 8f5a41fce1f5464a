#pragma once
// Byte patches of a compound index file, for indexes that no longer match
// their table: a leaf's key count, its sibling pointers, the record number of
// one of its keys. Offsets follow the CDX layout: tag headers named by the
// tag list (its keys are tag names, its record numbers header offsets); in
// every node u16 attributes (0x02 leaf) at 0, u16 key count at 2, u32 left
// sibling at 4, u32 right sibling at 8; interior entries of keyLength + 8
// bytes from 12 ending in the big-endian child offset; leaf entries of NB
// bytes (byte 23) from 24, the record number in their low RB bits (byte 20).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cdxpatch {

class Cdx {
public:
    explicit Cdx(std::filesystem::path file) : file_(std::move(file)) {}

    // The leaves of the named tag (upper case, as stored), in chain order
    // from the leftmost one.
    std::vector<std::uint32_t> Leaves(std::string_view tag) const;
    // Record numbers of the keys of a leaf, in order.
    std::vector<std::uint32_t> Records(std::uint32_t leaf) const;

    void SetKeyCount(std::uint32_t leaf, std::uint16_t count);
    void SetRight(std::uint32_t leaf, std::uint32_t right);
    // The record number of key i of leaf; it must fit the leaf's RB bits.
    void SetRecord(std::uint32_t leaf, int i, std::uint32_t recno);

private:
    std::uint32_t TagHeader(std::string_view tag) const;
    std::vector<std::uint32_t> LeafChain(std::uint32_t root, int keyLength) const;
    // Key i of a tag-list leaf, blank-filled to 10 bytes.
    std::vector<std::string> TagNames(const std::string& bytes, std::uint32_t leaf) const;

    std::filesystem::path file_;
};

}  // namespace cdxpatch
