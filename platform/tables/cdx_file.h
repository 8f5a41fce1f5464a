#pragma once
// Compound index file (.cdx): a tag list and one key tree per tag.
//
// Index header (1024 bytes; one at offset 0 for the tag list, one per tag):
//   off 0    u32  root node
//   off 12   u16  key length (tag list: 10; tags: 1..240)
//   off 14   u8   options: 0x01 unique, 0x02 keys carry a NULL marker byte,
//                 0x08 FOR clause, 0x20 compact, 0x40 compound, 0x80 tag list
//   off 15   u8   signature (0x21: a large-page variant this engine refuses)
//   off 18   u16  page length (with "RCHB" at 20: must be 512)
//   off 494  8 x u8 collation name, NUL or blank padded: none or "MACHINE"
//                 for keys in plain byte order; another name (or an
//                 ignore-case mark at 499) for keys that are not the text
//   off 502  u16  0 ascending, otherwise descending
//   off 506  u16  FOR expression length with its NUL (1: none)
//   off 508  u16  offset of the key expression in the pool
//   off 510  u16  key expression length with its NUL
//   off 512  512-byte pool: key expression, NUL, FOR expression, NUL
// The tag list is a key tree whose keys are tag names (blank filled to 10
// bytes, alphabetical) and whose record numbers are tag header offsets. The
// stored tag order, which numbers the tags, is ascending header offset.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tables/cdx_node.h"
#include "platform/tables/kept_pages.h"
#include "platform/tables/native_file.h"

namespace tables::detail {

class DbfTable;

struct TagHeader {
    std::string name;  // upper case, trailing blanks removed
    std::uint32_t headerOffset = 0;
    std::uint8_t options = 0;
    bool descending = false;
    bool machineCollation = true;  // keys are the expression's bytes, not weights
    std::string keyExpr;
    std::string forExpr;
    TreeShape tree;

    bool Unique() const { return (options & 0x01) != 0; }
    bool NullMarker() const { return (options & 0x02) != 0; }
};

class CdxFile {
public:
    // Opens path (already resolved) for table: reads the header, the tag list
    // and every tag header, and looks at every tag's root node. Raises Error
    // when the file cannot be opened or any of these is damaged.
    CdxFile(const std::string& path, const DbfTable& table, bool readOnly);

    const std::vector<TagHeader>& Tags() const { return tags_; }
    const NativeFile& File() const { return file_; }
    std::uint32_t PageCount() const { return static_cast<std::uint32_t>(file_.Size() / kPageSize); }

    // The node page at offset; raises Error (naming tree) when offset is not
    // a node page of the file: unaligned, in a header, or past the end. The
    // bytes stay valid until the next call.
    const std::uint8_t* Page(std::uint32_t offset, const TreeShape& tree);

    // Pages read for one pass over a tag's leaf chain. A writer lays leaves
    // out in key order, so each read brings the page asked for and the ones
    // after it; the pass keeps none of them among the pages kept for seeks.
    struct PassRun {
        std::uint32_t first = 0;
        std::uint32_t pages = 0;
        std::vector<std::uint8_t> bytes;
    };
    // As Page, for a pass; the bytes stay valid until the next call with run.
    const std::uint8_t* PassPage(std::uint32_t offset, const TreeShape& tree, PassRun& run);

private:
    void ReadIndexHeader();
    std::vector<std::pair<std::string, std::uint32_t>> ReadTagList();
    TagHeader ReadTagHeader(const std::string& name, std::uint32_t offset, const DbfTable& table);
    void CheckRoot(const TreeShape& tree);
    bool InHeader(std::uint32_t offset) const;
    void CheckNodeOffset(std::uint32_t offset, const TreeShape& tree) const;

    NativeFile file_;
    TreeShape tagList_;
    std::vector<TagHeader> tags_;
    std::vector<std::uint32_t> headerPages_;  // sorted

    // A few recently read pages, once the pages kept are at their bound: a
    // scope seek reads one node per level, and a walk reads each leaf once.
    // The offsets are kept apart from the bytes so that a lookup reads one
    // cache line.
    static constexpr std::size_t kCachedPages = 16;
    std::array<std::uint32_t, kCachedPages> cachedOffsets_{};  // 0: empty (no node lives there)
    std::array<std::uint64_t, kCachedPages> cachedUses_{};
    std::array<PageBytes, kCachedPages> cached_{};
    std::uint64_t useClock_ = 0;

    // Pages stay once read, up to a bound for each kind of node, so that
    // memory stays bounded however large the file is. Scope seeks in another
    // order than the tag's (the employees by name, their amounts by RFC) land
    // anywhere in the tree: each would read a node of every level between the
    // root and the leaves again, and a leaf that neighbours the last one
    // read. The interior bound holds every interior node of a history tag of
    // about 100,000 employees with 15 amounts each; interior nodes have their
    // own bound so that leaves, which are most of the file, never crowd
    // them out.
    static constexpr std::size_t kKeptInteriorPages = 2048;  // 1 MiB
    static constexpr std::size_t kKeptLeafPages = 2048;      // 1 MiB
    KeptPages interior_;
    KeptPages leaves_;
    // While leaves can still be kept, a page not kept is read together with
    // the pages that follow it, which a writer lays out in key order: one
    // system call then brings the leaves that the next seeks land on.
    static constexpr std::size_t kRunPages = 8;
    static constexpr std::size_t kPassRunPages = 64;
    std::array<std::uint8_t, kRunPages * kPageSize> run_{};
    const std::uint8_t* Kept(std::uint32_t offset) const;
    const std::uint8_t* ReadRun(std::uint32_t offset);
    const std::uint8_t* ReadAlone(std::uint32_t offset);
};

}  // namespace tables::detail
