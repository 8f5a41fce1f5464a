#pragma once
// A position in one key tree, in ascending key order. Positioning descends
// from the root (one node per level); stepping follows the leaf siblings.
// Every walk is bounded: descents by depth and by the nodes on their path,
// sibling walks by the number of pages in the file and by the number of
// records (a tag holds at most one key per record), so a damaged file raises
// Error instead of looping.
//
// A walk (the keys stood on from one positioning to the next) trusts the
// tree only as far as it checks it: each sibling it steps to must point back
// to the leaf it came from, and no record number may come twice. Either
// fault raises IndexMismatch: keys were lost or misplaced.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_node.h"
#include "platform/tables/seen_records.h"

namespace tables::detail {

class TagCursor {
public:
    // table: the alias that an IndexMismatch names.
    TagCursor(CdxFile& file, TreeShape tree, std::string table);

    // Each returns whether the cursor stands on a key afterwards.
    bool First();
    bool Last();
    bool Next();
    bool Prev();
    // First key whose leading prefix.size() bytes compare >= (AtLeast) or
    // > (Above) prefix, as unsigned bytes; prefix is at most the key length.
    bool SeekAtLeast(std::string_view prefix);
    bool SeekAbove(std::string_view prefix);

    bool Valid() const { return index_ >= 0; }
    const std::uint8_t* Key() const { return leaf_.Key(); }
    std::uint32_t Value() const { return leaf_.Value(index_); }
    // memcmp of the current key's leading bytes with prefix.
    int Compare(std::string_view prefix) const { return ComparePrefix(Key(), prefix); }
    // Lowest and highest record number of the keys from the current one to
    // the last of its leaf whose leading bytes do not compare above bound;
    // {0, 0} when there are none. The cursor stays where it is.
    std::pair<std::uint32_t, std::uint32_t> RecordsUpTo(std::string_view bound);
    const TreeShape& Tree() const { return tree_; }

    // One pass over the whole leaf chain, read in large runs, checked as a
    // walk is: the number of keys. The cursor stands on no key afterwards.
    std::uint32_t CountKeys();

private:
    enum class Pick { First, Last, AtLeast, Above };
    enum class Side { Left, Right };
    // Inline: it runs for every key a walk steps on.
    static int ComparePrefix(const std::uint8_t* key, std::string_view prefix) {
        return prefix.empty() ? 0 : std::memcmp(key, prefix.data(), prefix.size());
    }
    std::uint32_t Descend(Pick pick, std::string_view prefix);
    int Choose(const std::uint8_t* page, int count, Pick pick, std::string_view prefix) const;
    bool Seek(Pick pick, std::string_view prefix);
    void Load(std::uint32_t offset);
    // Loads the leaf's sibling on side, checking that it points back; false
    // when there is none.
    bool LoadSibling(Side side);
    // Stands on key i of the leaf, written out; always true.
    bool StandOn(int i);
    // Stands on the nearest key of the next non-empty leaf on side.
    bool StepTo(Side side);
    void CountStep();
    // Inline: it runs for every key a walk stands on.
    void Note(std::uint32_t recno) {
        if (!seen_.Insert(recno)) MetTwice(recno);
    }
    [[noreturn]] void MetTwice(std::uint32_t recno) const;
    [[noreturn]] void Mismatch(const std::string& why) const;

    CdxFile& file_;
    TreeShape tree_;
    std::string table_;
    Leaf leaf_;
    SeenRecords seen_;                        // record numbers of this walk
    CdxFile::PassRun* pass_ = nullptr;  // set while CountKeys reads
    int index_ = -1;          // -1: on no key; else the key the leaf has written out
    std::uint32_t loads_ = 0;  // leaves read since the last descent
    std::uint32_t steps_ = 0;  // keys stepped over since the last descent
};

}  // namespace tables::detail
