/*
 * Notes the record numbers of one walk. A walk starts in a 32-slot hash set that doubles when it
 * would pass half full. Once bitmapAfter_ numbers are met, the walk moves to the bitmap. Clear
 * resets only what the walk touched and picks the mode for the next walk. A slot value of 0 means
 * empty, which is why numbers start at 1.
 */
#include "platform/tables/seen_records.h"

namespace tables::detail {
namespace {

constexpr std::size_t kFirstSlots = 32;
constexpr std::size_t kBitmapShare = 64;

// Bits run from 0 to maxValue. For maxValue 64, bit 64 lies in word 1, so 64/64+1 gives 2 words.
std::size_t BitmapWords(std::uint32_t maxValue) { return std::size_t{maxValue} / 64 + 1; }

}  // namespace

// 1 MiB holds 131072 words, enough for maxValue up to 8388607; then bitmapAfter_ is 0. For a
// maxValue of 64000000, the hash set serves the first 1000000 numbers.
SeenRecords::SeenRecords(std::uint32_t maxValue)
    : maxValue_(maxValue),
      bitmapAfter_(BitmapWords(maxValue) * sizeof(std::uint64_t) <= kBitmapBytes ? 0 : maxValue / kBitmapShare),
      slots_(kFirstSlots, 0) {}

void SeenRecords::Clear() {
    if (bitmap_) {
        for (std::uint32_t word : touched_) bits_[word] = 0;
        touched_.clear();
    } else {
        for (std::uint32_t slot : used_) slots_[slot] = 0;
        used_.clear();
    }
    // The constructor leaves bitmap_ false. Even so, with bitmapAfter_ 0, InsertHashed's first
    // check switches to the bitmap on the first Insert.
    bitmap_ = bitmapAfter_ == 0;
    if (bitmap_ && bits_.empty()) bits_.assign(BitmapWords(maxValue_), 0);
}

// Fibonacci hashing: neighbouring record numbers land apart.
std::size_t SeenRecords::Slot(std::uint32_t value) const {
    return static_cast<std::size_t>((std::uint64_t{value} * 0x9E3779B97F4A7C15ULL) >> 32) & (slots_.size() - 1);
}

bool SeenRecords::InsertHashed(std::uint32_t value) {
    if (used_.size() >= bitmapAfter_) {
        SwitchToBitmap();
        return InsertBit(value);
    }
    // With 32 slots, the 17th number doubles the table to 64, so probing always reaches an empty
    // slot.
    if (2 * (used_.size() + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = Slot(value);
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
        if (slots_[slot] == value) return false;
    }
    slots_[slot] = value;
    used_.push_back(static_cast<std::uint32_t>(slot));
    return true;
}

void SeenRecords::Grow() {
    std::vector<std::uint32_t> values;
    values.reserve(used_.size());
    for (std::uint32_t slot : used_) values.push_back(slots_[slot]);
    // A slot depends on the mask, so every number is placed again. There are fewer than
    // bitmapAfter_ of them, so none of them switches to the bitmap.
    slots_.assign(2 * slots_.size(), 0);
    used_.clear();
    for (std::uint32_t v : values) InsertHashed(v);
}

void SeenRecords::SwitchToBitmap() {
    if (bits_.empty()) bits_.assign(BitmapWords(maxValue_), 0);
    bitmap_ = true;
    for (std::uint32_t slot : used_) {
        // InsertBit also lists the touched words, so the next Clear reaches the numbers moved
        // here.
        InsertBit(slots_[slot]);
        slots_[slot] = 0;
    }
    used_.clear();
}

}  // namespace tables::detail
