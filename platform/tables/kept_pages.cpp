#include "platform/tables/kept_pages.h"

#include <algorithm>
#include <bit>

namespace tables::detail {

KeptPages::KeptPages(std::size_t bound, std::size_t filePages) : bound_(std::min(bound, filePages)) {
    const std::size_t slots = std::bit_ceil(2 * bound_ + 1);
    slotOffsets_.assign(slots, 0);
    slotPages_.assign(slots, 0);
    // Reserved, not touched: memory is taken page by page as pages are kept,
    // and never copied to a larger block.
    pages_.reserve(bound_);
}

// Fibonacci hashing of the page number spreads neighbouring pages apart.
std::size_t KeptPages::FirstSlot(std::uint32_t offset) const {
    const std::uint64_t page = offset / kPageSize;
    return static_cast<std::size_t>((page * 0x9E3779B97F4A7C15ULL) >> 32) & (slotOffsets_.size() - 1);
}

const std::uint8_t* KeptPages::Find(std::uint32_t offset) const {
    const std::size_t mask = slotOffsets_.size() - 1;
    for (std::size_t slot = FirstSlot(offset);; slot = (slot + 1) & mask) {
        if (slotOffsets_[slot] == offset) return pages_[slotPages_[slot]].data();
        if (slotOffsets_[slot] == 0) return nullptr;
    }
}

const std::uint8_t* KeptPages::Keep(std::uint32_t offset, const std::uint8_t* bytes) {
    if (Full()) return nullptr;
    const std::size_t mask = slotOffsets_.size() - 1;
    std::size_t slot = FirstSlot(offset);
    while (slotOffsets_[slot] != 0) slot = (slot + 1) & mask;
    pages_.emplace_back();
    std::copy_n(bytes, kPageSize, pages_.back().begin());
    slotOffsets_[slot] = offset;
    slotPages_[slot] = static_cast<std::uint32_t>(pages_.size() - 1);
    return pages_.back().data();
}

}  // namespace tables::detail
