/*
 * Positions and steps a cursor over one tag's key tree. Every positioning starts with Descend,
 * which resets the walk's counters and seen record numbers and returns a leaf offset. Load then
 * decodes that leaf, and StandOn makes one of its keys current and notes its record number. Next
 * and Prev move within the leaf and otherwise fall back to StepTo, which follows sibling pointers
 * past empty leaves through LoadSibling. CountKeys takes the same Load and LoadSibling path with
 * pass_ set, and clears pass_ on both normal and exceptional exit.
 */
#include "platform/tables/tag_cursor.h"

#include <algorithm>
#include <utility>

#include "platform/tables/tables.h"

namespace tables::detail {
namespace {

// Real trees are one to four levels deep; this leaves ample room.
constexpr int kMaxDepth = 64;

// Raises Error for a tree whose structure cannot be walked, unlike Mismatch below, which raises
// IndexMismatch for keys lost or misplaced.
[[noreturn]] void Damaged(const TreeShape& tree, const char* why) {
    throw Error(tree.name + ": damaged index (" + why + ")");
}

}  // namespace

TagCursor::TagCursor(CdxFile& file, TreeShape tree, std::string table)
    : file_(file), tree_(std::move(tree)), table_(std::move(table)), leaf_(tree_), seen_(tree_.maxValue) {}

void TagCursor::Mismatch(const std::string& why) const {
    throw IndexMismatch(table_, tree_.name + ": the index does not match the table (" + why + ")");
}

void TagCursor::MetTwice(std::uint32_t recno) const { Mismatch("record " + std::to_string(recno) + " has two keys"); }

std::pair<std::uint32_t, std::uint32_t> TagCursor::RecordsUpTo(std::string_view bound) {
    // With no current key there is no range to report.
    if (index_ < 0) return {0, 0};
    const Match here = MatchKey(Key(), bound);
    if (here.sign > 0) return {0, 0};
    // The last argument asks for the first key strictly above bound, so the keys from index_ up to
    // end - 1 are the ones that do not compare above it.
    const int end = leaf_.Find(index_ + 1, here, bound, true);
    // Record numbers in a leaf need not ascend, so every key in the range is compared: values 7,
    // 3, 9 give {3, 9}.
    std::uint32_t low = leaf_.Value(index_), high = low;
    for (int i = index_ + 1; i < end; ++i) {
        low = std::min(low, leaf_.Value(i));
        high = std::max(high, leaf_.Value(i));
    }
    return {low, high};
}

int TagCursor::Choose(const std::uint8_t* page, int count, Pick pick, std::string_view prefix) const {
    switch (pick) {
        case Pick::First: return 0;
        case Pick::Last: return count - 1;
        default: break;
    }
    // Each entry holds the greatest key of its child, so the first entry not
    // below the target leads to the first key not below it.
    for (int i = 0; i < count; ++i) {
        const int c = ComparePrefix(InteriorKey(page, i, tree_.keyLength), prefix);
        // Above passes over entries equal to the prefix: with prefix "AB" and entries "AB", "AC",
        // AtLeast picks 0 and Above picks 1.
        if (pick == Pick::AtLeast ? c >= 0 : c > 0) return i;
    }
    // Every entry lies below the target, which Descend turns into kNoNode.
    return -1;
}

// The leaf that holds the picked key, or kNoNode when every key lies below
// the target.
std::uint32_t TagCursor::Descend(Pick pick, std::string_view prefix) {
    // Each descent begins a new walk: the load and step counts and the set of seen record numbers
    // restart.
    index_ = -1;
    loads_ = 0;
    steps_ = 0;
    seen_.Clear();
    // path holds the node offsets from the root down to the current depth, so a child already in
    // it would send the descent round a cycle.
    std::uint32_t path[kMaxDepth];
    std::uint32_t node = tree_.root;
    for (int depth = 0;; ++depth) {
        if (depth == kMaxDepth) Damaged(tree_, "tree too deep");
        for (int k = 0; k < depth; ++k) {
            if (path[k] == node) Damaged(tree_, "child pointer back into its own path");
        }
        path[depth] = node;
        const std::uint8_t* page = file_.Page(node, tree_);
        const NodeHeader header = ReadNodeHeader(page);
        if (header.attributes > 3) Damaged(tree_, "not a node");
        // A root that is itself a leaf ends the descent at once; the caller finds the key within
        // it.
        if (header.IsLeaf()) return node;
        CheckInterior(header, tree_);
        const int i = Choose(page, header.count, pick, prefix);
        if (i < 0) return kNoNode;
        node = InteriorChild(page, i, tree_.keyLength);
    }
}

// The leaf the cursor already holds is not decoded again: a seek often lands
// on the leaf where the walk before it ended.
void TagCursor::Load(std::uint32_t offset) {
    index_ = -1;
    // The count rises even when the leaf is already decoded, so more loads in one walk than the
    // file has pages means a sibling chain revisits a leaf.
    if (++loads_ > file_.PageCount()) Damaged(tree_, "sibling chain loops");
    if (offset == leaf_.Offset()) return;
    // While CountKeys runs, pages come through its pass run instead of one page at a time.
    leaf_.Decode(pass_ != nullptr ? file_.PassPage(offset, tree_, *pass_) : file_.Page(offset, tree_), offset);
}

bool TagCursor::LoadSibling(Side side) {
    const auto toward = [side](const NodeHeader& h) { return side == Side::Right ? h.right : h.left; };
    const auto back = [side](const NodeHeader& h) { return side == Side::Right ? h.left : h.right; };
    const std::uint32_t from = leaf_.Offset();
    const std::uint32_t to = toward(leaf_.Header());
    if (to == kNoNode) return false;
    // A leaf naming itself as its sibling is reported as damage, not as a mismatch.
    if (to == from) Damaged(tree_, "sibling pointer to itself");
    Load(to);
    // The sibling must name the leaf just left as its own sibling on the other side, or keys
    // between them may be missing.
    if (back(leaf_.Header()) != from) Mismatch("a leaf's sibling does not point back to it");
    return true;
}

bool TagCursor::StandOn(int i) {
    leaf_.WriteOutTo(i);
    // A record number already noted in this walk raises IndexMismatch.
    Note(leaf_.Value(i));
    index_ = i;
    return true;
}

bool TagCursor::StepTo(Side side) {
    // Empty leaves are passed over; stepping right stands on a leaf's first key, stepping left on
    // its last.
    while (LoadSibling(side)) {
        if (leaf_.Count() > 0) return StandOn(side == Side::Right ? 0 : leaf_.Count() - 1);
    }
    index_ = -1;
    return false;
}

std::uint32_t TagCursor::CountKeys() {
    // run lives only in this frame, so pass_ must be cleared before returning or rethrowing.
    CdxFile::PassRun run;
    pass_ = &run;
    std::uint32_t keys = 0;
    try {
        Load(Descend(Pick::First, {}));
        do {
            leaf_.CheckRecordNumbers();
            // Keys are noted without StandOn, so none is made current, yet a repeated record
            // number still raises.
            for (int i = 0; i < leaf_.Count(); ++i) Note(leaf_.Value(i));
            keys += static_cast<std::uint32_t>(leaf_.Count());
        } while (LoadSibling(Side::Right));
    } catch (...) {
        pass_ = nullptr;
        throw;
    }
    pass_ = nullptr;
    return keys;
}

bool TagCursor::First() { return Seek(Pick::First, {}); }

// Seek looks for the first matching key in a leaf, so Last takes the leaf's last key itself, or
// the nearest key to the left when the rightmost leaf is empty.
bool TagCursor::Last() {
    Load(Descend(Pick::Last, {}));
    if (leaf_.Count() == 0) return StepTo(Side::Left);
    return StandOn(leaf_.Count() - 1);
}

bool TagCursor::SeekAtLeast(std::string_view prefix) { return Seek(Pick::AtLeast, prefix); }
bool TagCursor::SeekAbove(std::string_view prefix) { return Seek(Pick::Above, prefix); }

bool TagCursor::Seek(Pick pick, std::string_view prefix) {
    const std::uint32_t leaf = Descend(pick, prefix);
    // Every key lies below prefix.
    if (leaf == kNoNode) return false;
    Load(leaf);
    // The search starts at index 0 with no comparison made yet.
    const int i = leaf_.Find(0, kBeforeEveryKey, prefix, pick == Pick::Above);
    if (i < leaf_.Count()) return StandOn(i);
    // Not in this leaf (an empty root, or a parent key that overstates its
    // child): the next key is the first of the following leaf.
    return StepTo(Side::Right);
}

void TagCursor::CountStep() {
    if (++steps_ > tree_.maxValue) Damaged(tree_, "more keys than records: the leaves loop");
}

bool TagCursor::Next() {
    // A cursor on no key, after a failed seek or a step off either end, stays there.
    if (index_ < 0) return false;
    CountStep();
    if (index_ + 1 < leaf_.Count()) return StandOn(index_ + 1);
    return StepTo(Side::Right);
}

bool TagCursor::Prev() {
    if (index_ < 0) return false;
    CountStep();
    if (index_ > 0) return StandOn(index_ - 1);
    return StepTo(Side::Left);
}

}  // namespace tables::detail
