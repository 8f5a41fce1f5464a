#pragma once
// The record numbers met in one walk of a tag, so that a walk can refuse a
// number met twice (a tag holds one key per record). Memory and clearing
// follow the walk, never the table's record count, which a damaged header
// can make huge: a small open-addressing set while the walk is short; once
// the walk has met a 64th of the numbers that can occur, a bitmap over all
// of them, whose bytes are then at most eight per number met.

#include <cstdint>
#include <vector>

namespace tables::detail {

class SeenRecords {
public:
    // Numbers run from 1 to maxValue.
    explicit SeenRecords(std::uint32_t maxValue);

    // Forgets every number noted; costs no more than noting them did.
    void Clear();
    // Notes value (1..maxValue); false when it was noted since the last Clear.
    bool Insert(std::uint32_t value) { return bitmap_ ? InsertBit(value) : InsertHashed(value); }

private:
    bool InsertBit(std::uint32_t value) {
        std::uint64_t& word = bits_[value >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (value & 63);
        if ((word & bit) != 0) return false;
        word |= bit;
        return true;
    }
    bool InsertHashed(std::uint32_t value);
    std::size_t Slot(std::uint32_t value) const;
    void Grow();
    void SwitchToBitmap();

    std::uint32_t maxValue_;
    std::size_t bitmapAfter_;  // numbers met at which the bitmap takes over
    bool bitmap_ = false;
    std::vector<std::uint32_t> slots_;  // 0: empty; a power of two in size
    std::vector<std::uint32_t> used_;   // the slots taken, in the order taken
    std::vector<std::uint64_t> bits_;   // allocated when first needed, kept clear between walks
};

}  // namespace tables::detail
