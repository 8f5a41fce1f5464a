#include "platform/tables/cdx_node.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/tables/bytes.h"
#include "platform/tables/tables.h"

namespace tables::detail {
namespace {

constexpr int kCountAt = 2;
constexpr int kLeftAt = 4;
constexpr int kRightAt = 8;
constexpr int kInteriorArea = 500;
constexpr int kRecordBitsAt = 20;
constexpr int kDupBitsAt = 21;
constexpr int kTrailBitsAt = 22;
constexpr int kEntryBytesAt = 23;
constexpr int kLeafEntriesAt = 24;

[[noreturn]] void Damaged(const TreeShape& tree, const char* why) {
    throw Error(tree.name + ": damaged index (" + why + ")");
}

std::uint64_t Mask(int bits) { return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1; }

// The three numbers of a leaf entry: recno (low rb bits), dup (next db bits),
// trail (next tb bits). With 1 <= rb <= 32 and rb + db + tb <= 64 no shift
// below reaches 64.
class EntryFields {
public:
    EntryFields(int rb, int db, int tb)
        : recordBits_(rb), dupBits_(db), recnoMask_(Mask(rb)), dupMask_(Mask(db)), trailMask_(Mask(tb)) {}
    std::uint64_t Recno(std::uint64_t v) const { return v & recnoMask_; }
    std::uint64_t Dup(std::uint64_t v) const { return (v >> recordBits_) & dupMask_; }
    std::uint64_t Trail(std::uint64_t v) const { return (v >> recordBits_ >> dupBits_) & trailMask_; }

private:
    int recordBits_;
    int dupBits_;
    std::uint64_t recnoMask_;
    std::uint64_t dupMask_;
    std::uint64_t trailMask_;
};

// The entry of nb bytes at p, as one little-endian number. On a
// little-endian host a whole 8-byte load is used (the page buffer has room
// for it); the bits it brings in above the entry's 8 * nb are never reached
// by the fields.
std::uint64_t EntryBits(const std::uint8_t* p, int nb) {
    if constexpr (std::endian::native != std::endian::little) return LeN(p, nb);
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// An entry's failure, unless an entry up to it already had its key bytes
// overlap the entries: that is reported first, as a check of each entry in
// turn would.
[[noreturn]] void EntryDamaged(const TreeShape& tree, bool overlapSoFar, const char* why) {
    Damaged(tree, overlapSoFar ? "leaf key bytes overlap the entries" : why);
}

// Which of the 8 bytes of two words loaded from memory is the first to
// differ, given their exclusive or (not 0).
int FirstDifferentByte(std::uint64_t diff) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(diff) / 8;
    return std::countl_zero(diff) / 8;
}

// Index of the first of n bytes where a and b differ, or n.
int Mismatch(const std::uint8_t* a, const std::uint8_t* b, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y) return i + FirstDifferentByte(x ^ y);
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

const std::uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace

NodeHeader ReadNodeHeader(const std::uint8_t* page) {
    return NodeHeader{Le16(page), Le16(page + kCountAt), Le32(page + kLeftAt), Le32(page + kRightAt)};
}

Match MatchKey(const std::uint8_t* key, std::string_view target) {
    const std::uint8_t* t = Bytes(target);
    const int n = static_cast<int>(target.size());
    const int at = Mismatch(key, t, n);
    if (at == n) return {n, 0};
    return {at, key[at] < t[at] ? -1 : 1};
}

Leaf::Leaf(const TreeShape& tree) : tree_(tree) { fillBlock_.fill(tree.fill); }

void Leaf::Decode(const std::uint8_t* page, std::uint32_t offset) {
    offset_ = kNoNode;
    count_ = 0;
    checked_ = 0;
    written_ = -1;
    const NodeHeader header = ReadNodeHeader(page);
    if (header.attributes > 3 || !header.IsLeaf()) Damaged(tree_, "leaf expected");
    const int rb = page[kRecordBitsAt], db = page[kDupBitsAt], tb = page[kTrailBitsAt];
    const int nb = page[kEntryBytesAt];
    if (nb < 1 || nb > 8 || rb < 1 || rb > 32 || rb + db + tb > 8 * nb) {
        Damaged(tree_, "leaf entry bit widths exceed the entry");
    }
    const int entriesEnd = kLeafEntriesAt + header.count * nb;
    if (entriesEnd > static_cast<int>(kPageSize)) Damaged(tree_, "key count cannot fit the node");
    std::memcpy(page_.data(), page, kPageSize);
    layout_ = Layout{rb, db, tb, nb, entriesEnd};
    keyBytesAt_ = static_cast<int>(kPageSize);
    offset_ = offset;
    header_ = header;
    count_ = header.count;
}

// Checks entries in runs of kCheckRun at least, which may run past the one
// needed. Key bytes only grow down, so their overlap with the entries is
// checked once per run, after its last entry. Everything is kept in locals:
// the stores into the entries may alias any member.
void Leaf::CheckThrough(int i) {
    const int end = std::min(count_, std::max(i + 1, checked_ + kCheckRun));
    const EntryFields fields(layout_.recordBits, layout_.dupBits, layout_.trailBits);
    const int nb = layout_.entryBytes, entriesEnd = layout_.entriesEnd;
    const std::uint64_t keyLength = static_cast<std::uint64_t>(tree_.keyLength);
    const std::uint64_t maxValue = tree_.maxValue;
    LeafEntry* entries = entries_.data();
    std::uint32_t* values = values_.data();
    const std::uint8_t* entry = page_.data() + kLeafEntriesAt + checked_ * nb;
    int pos = keyBytesAt_;
    for (int j = checked_; j < end; ++j, entry += nb) {
        const std::uint64_t v = EntryBits(entry, nb);
        const std::uint64_t recno = fields.Recno(v);
        const std::uint64_t dup = j == 0 ? 0 : fields.Dup(v);  // never shared across nodes
        const std::uint64_t trail = fields.Trail(v);
        if (dup + trail > keyLength) EntryDamaged(tree_, pos < entriesEnd, "leaf key counts exceed the key");
        pos -= static_cast<int>(keyLength - dup - trail);
        if (recno - 1 >= maxValue) EntryDamaged(tree_, pos < entriesEnd, "record number outside the table");
        entries[j] = LeafEntry{static_cast<std::uint32_t>(pos) | static_cast<std::uint32_t>(dup << 16 | trail << 24)};
        values[j] = static_cast<std::uint32_t>(recno);
    }
    if (pos < entriesEnd) Damaged(tree_, "leaf key bytes overlap the entries");
    keyBytesAt_ = pos;
    checked_ = end;
}

void Leaf::CheckRecordNumbers() {
    const std::uint64_t recnoMask = Mask(layout_.recordBits);
    const int nb = layout_.entryBytes;
    const std::uint8_t* entry = page_.data() + kLeafEntriesAt;
    for (int j = 0; j < count_; ++j, entry += nb) {
        const std::uint64_t recno = EntryBits(entry, nb) & recnoMask;
        if (recno - 1 >= tree_.maxValue) Damaged(tree_, "record number outside the table");
        values_[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(recno);
    }
}

// Key i is the first dup bytes of key i - 1, its stored bytes, then trail
// fill bytes. So it holds the own part of each entry back from it that
// shares fewer bytes than every entry after it, down to one that shares
// none or to the key written out (whose first bytes it then shares): those
// entries, written over one another in order, write it out.
void Leaf::WriteOutTo(int i) {
    if (i >= checked_) CheckThrough(i);
    if (i == written_ + 1) {
        WriteOut(entries_[static_cast<std::size_t>(i)]);
    } else if (i != written_) {
        WriteOutFrom(i, i > written_ ? written_ : -1);
    }
    written_ = i;
}

// known: a key before i that is written out, or -1.
void Leaf::WriteOutFrom(int i, int known) {
    std::array<std::uint16_t, kMaxKeyLength + 1> sources;  // each shares fewer bytes than the one before
    int n = 0;
    for (int j = i, shared = tree_.keyLength; j > known && shared > 0; --j) {
        const int dup = entries_[static_cast<std::size_t>(j)].Dup();
        if (dup < shared) {
            sources[static_cast<std::size_t>(n++)] = static_cast<std::uint16_t>(j);
            shared = dup;
        }
    }
    while (n > 0) WriteOut(entries_[sources[static_cast<std::size_t>(--n)]]);
}

// The stored bytes and the fill bytes are each written in whole blocks, at
// least one: what a block writes past its part is written over by the fill
// bytes, by the next entry written, or lies in the room to spare after the
// key (a block read past the stored bytes stays in the room after the page).
void Leaf::WriteOut(LeafEntry e) {
    std::uint8_t* key = key_.data();
    const int fillAt = tree_.keyLength - e.Trail();
    const std::uint8_t* stored = page_.data() + e.At();
    int at = e.Dup();
    do {
        std::memcpy(key + at, stored, kKeyBlock);
        stored += kKeyBlock;
        at += kKeyBlock;
    } while (at < fillAt);
    at = fillAt;
    do {
        std::memcpy(key + at, fillBlock_.data(), kKeyBlock);
        at += kKeyBlock;
    } while (at < fillAt + e.Trail());
}

// With key i - 1 unwanted and sharing m.common bytes with the target, key i
// compares as key i - 1 does when it shares more than those bytes with key
// i - 1, or all of a target they both equal; otherwise it equals the target
// on its first dup bytes and is compared from there.
int Leaf::Find(int from, Match before, std::string_view target, bool above) {
    Match m = before;
    for (int i = from; i < count_; ++i) {
        if (i >= checked_) CheckThrough(i);
        const LeafEntry e = entries_[static_cast<std::size_t>(i)];
        if (e.Dup() > m.common || (e.Dup() == m.common && m.sign == 0)) continue;
        m = CompareFrom(e, target);
        if (m.sign > 0 || (m.sign == 0 && !above)) return i;
    }
    return count_;
}

Match Leaf::CompareFrom(LeafEntry e, std::string_view target) const {
    const std::uint8_t* t = Bytes(target);
    const int n = static_cast<int>(target.size());
    const int storedEnd = std::min(tree_.keyLength - e.Trail(), n);
    const int dup = e.Dup();
    int p = dup;
    if (p < storedEnd) {
        const std::uint8_t* stored = page_.data() + e.At();  // byte p of the key at stored[p - dup]
        p += Mismatch(stored, t + p, storedEnd - p);
        if (p < storedEnd) return {p, stored[p - dup] < t[p] ? -1 : 1};
    }
    for (; p < n; ++p) {
        if (t[p] != tree_.fill) return {p, tree_.fill < t[p] ? -1 : 1};
    }
    return {n, 0};
}

void CheckInterior(const NodeHeader& header, const TreeShape& tree) {
    if (header.attributes > 3) Damaged(tree, "not a node");
    if (header.count == 0 || header.count > kInteriorArea / (tree.keyLength + 8)) {
        Damaged(tree, "key count cannot fit the node");
    }
}

std::uint32_t InteriorChild(const std::uint8_t* page, int i, int keyLength) {
    return Be32(InteriorKey(page, i, keyLength) + keyLength + 4);
}

}  // namespace tables::detail
