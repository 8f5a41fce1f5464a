#pragma once
// Index pages kept in memory once read, up to a bound, so that memory stays
// bounded however large the index file is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tables/cdx_node.h"

namespace tables::detail {

using PageBytes = std::array<std::uint8_t, kPageSize>;

class KeptPages {
public:
    // bound: most pages kept; filePages: pages in the file, so that a small
    // file gets a small lookup table.
    KeptPages(std::size_t bound, std::size_t filePages);

    // The kept copy of the page at offset (never 0), nullptr when not kept.
    const std::uint8_t* Find(std::uint32_t offset) const;
    // Keeps a copy of the kPageSize bytes of the page at offset (not kept
    // yet) while fewer than the bound are kept; gives the copy, or nullptr
    // once the bound is reached. A copy stays valid until the next Keep.
    const std::uint8_t* Keep(std::uint32_t offset, const std::uint8_t* bytes);
    bool Full() const { return pages_.size() >= bound_; }

private:
    // Open addressing over at least twice the slots the kept pages need:
    // every lookup ends at the page or at an empty slot (offset 0).
    std::size_t FirstSlot(std::uint32_t offset) const;

    std::size_t bound_;
    std::vector<std::uint32_t> slotOffsets_;
    std::vector<std::uint32_t> slotPages_;  // index in pages_
    std::vector<PageBytes> pages_;
};

}  // namespace tables::detail
