#pragma once
// The record numbers met in one walk of a tag, so that a walk can refuse a
// number met twice (a tag holds one key per record). Memory and clearing
// follow the walk, never the table's record count beyond a small bound,
// since a damaged header can make that count huge. A bitmap over every
// number that can occur, when it takes at most kBitmapBytes, serves every
// walk from its first number; a larger one serves a walk only once it has
// met a 64th of those numbers (with the list below, at most twelve bytes per
// number met), and a small open-addressing set serves it until then.
// Clearing the bitmap clears the words the walk set bits in, which it lists
// as it first sets one: a walk's numbers mostly lie together (one employee's
// amounts), so the list is short, and never longer than the bitmap.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tables::detail {

class SeenRecords {
public:
    // Numbers run from 1 to maxValue.
    explicit SeenRecords(std::uint32_t maxValue);

    // Forgets every number noted; costs no more than noting them did (the
    // first Clear may allocate the bitmap).
    void Clear();
    // Notes value (1..maxValue); false when it was noted since the last Clear.
    bool Insert(std::uint32_t value) { return bitmap_ ? InsertBit(value) : InsertHashed(value); }

private:
    static constexpr std::size_t kBitmapBytes = 1 << 20;

    bool InsertBit(std::uint32_t value) {
        std::uint64_t& word = bits_[value >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (value & 63);
        if ((word & bit) != 0) return false;
        if (word == 0) touched_.push_back(value >> 6);
        word |= bit;
        return true;
    }
    bool InsertHashed(std::uint32_t value);
    std::size_t Slot(std::uint32_t value) const;
    void Grow();
    void SwitchToBitmap();

    std::uint32_t maxValue_;
    std::size_t bitmapAfter_;  // numbers met in a walk before the bitmap serves it
    bool bitmap_ = false;      // the bitmap serves this walk
    std::vector<std::uint32_t> slots_;  // 0: empty; a power of two in size
    std::vector<std::uint32_t> used_;   // the slots taken, in the order taken
    std::vector<std::uint64_t> bits_;   // allocated when first needed
    std::vector<std::uint32_t> touched_;  // the words this walk set bits in
};

}  // namespace tables::detail
