/*
 * Opens a compound index and serves the node pages of its trees. The constructor checks the file
 * header, then walks the tag list tree with a TagCursor to collect each tag's name and header
 * offset. It records every header page so that node pointers into them are refused, then reads
 * each tag header and checks each root. Page lookups first search two bounded kept sets, one for
 * interior nodes and one for leaves. While leaves still have room, a miss reads and keeps a run of
 * the following pages; after that, misses go to a small least-recently-used cache. PassPage serves
 * a caller-owned run and keeps nothing.
 */
#include "platform/tables/cdx_file.h"

#include <algorithm>
#include <cstring>

#include "platform/tables/bytes.h"
#include "platform/tables/dbf_table.h"
#include "platform/tables/key_fill.h"
#include "platform/tables/tag_cursor.h"
#include "platform/tables/text.h"

namespace tables::detail {
namespace {

constexpr std::size_t kHeaderSize = 1024;
constexpr int kKeyLengthAt = 12;
constexpr int kOptionsAt = 14;
constexpr int kSignatureAt = 15;
constexpr int kPageLengthAt = 18;
constexpr int kExtensionMarkAt = 20;
constexpr int kCollationAt = 494;
constexpr std::size_t kCollationSize = 8;
constexpr int kDescendingAt = 502;
constexpr int kForLengthAt = 506;
constexpr int kKeyExprAt = 508;
constexpr int kKeyExprLengthAt = 510;
constexpr std::size_t kPoolAt = 512;
constexpr std::size_t kPoolSize = 512;

constexpr int kTagListKeyLength = 10;
constexpr std::uint8_t kCompactCompound = 0x60;
constexpr std::uint8_t kLargePageSignature = 0x21;

// NUL-terminated text of at most size bytes.
std::string CText(const std::uint8_t* p, std::size_t size) {
    const auto* begin = reinterpret_cast<const char*>(p);
    return std::string(begin, std::find(begin, begin + size, '\0'));
}

std::string TagName(const std::uint8_t* key) {
    std::string_view name(reinterpret_cast<const char*>(key), kTagListKeyLength);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
    return UpperAscii(name);
}

// No collation name, or MACHINE: keys in plain byte order.
bool MachineCollation(const std::uint8_t* header) {
    std::string_view name(reinterpret_cast<const char*>(header + kCollationAt), kCollationSize);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
    return name.empty() || name == "MACHINE";
}

}  // namespace

CdxFile::CdxFile(const std::string& path, const DbfTable& table, bool readOnly)
    : file_(NativeFile::Open(path, readOnly)),
      interior_(kKeptInteriorPages, PageCount()),
      leaves_(kKeptLeafPages, PageCount()) {
    tagList_.name = path + " tag list";
    // ReadIndexHeader sets headerPages_ to the two pages of the file header, so the tag list walk
    // below already refuses node pointers into them.
    ReadIndexHeader();
    std::vector<std::pair<std::string, std::uint32_t>> list = ReadTagList();
    // Sorting by header offset gives the stored tag order, which numbers the tags; the tag list
    // itself is alphabetical.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& entry : list) {
        headerPages_.push_back(entry.second);
        // Each tag header spans two pages. For example, offsets 3072 and 1024 add {1024, 1536,
        // 3072, 3584} to {0, 512}.
        headerPages_.push_back(entry.second + static_cast<std::uint32_t>(kPageSize));
    }
    // InHeader uses binary_search, so the list must be sorted before any node page is read through
    // it.
    std::sort(headerPages_.begin(), headerPages_.end());
    for (const auto& [name, offset] : list) tags_.push_back(ReadTagHeader(name, offset, table));
    // Roots are checked only after every header page is known, so a root that points into any tag
    // header fails the open.
    for (const TagHeader& tag : tags_) CheckRoot(tag.tree);
}

void CdxFile::ReadIndexHeader() {
    auto damaged = [&](const char* why) { return Error(file_.Path() + ": damaged index (" + why + ")"); };
    if (file_.Size() % kPageSize != 0) throw damaged("file size is not a whole number of pages");
    if (file_.Size() < kHeaderSize + kPageSize) throw damaged("file too small");
    // Node offsets are 32-bit and 0xFFFFFFFF means no node, so every page of the file must lie
    // below that value.
    if (file_.Size() > kNoNode) throw damaged("file larger than its 32-bit node pointers reach");
    std::uint8_t header[kPageSize];
    file_.ReadAt(0, header, sizeof header);
    if (Le16(header + kKeyLengthAt) != kTagListKeyLength ||
        (header[kOptionsAt] & kCompactCompound) != kCompactCompound) {
        throw damaged("not a compound index");
    }
    // The extension mark is accepted in either byte order; only when it is present does the
    // page-length field count.
    const bool extension = std::memcmp(header + kExtensionMarkAt, "RCHB", 4) == 0 ||
                           std::memcmp(header + kExtensionMarkAt, "BHCR", 4) == 0;
    if (header[kSignatureAt] == kLargePageSignature ||
        (extension && Le16(header + kPageLengthAt) != kPageSize)) {
        throw damaged("pages other than 512 bytes");
    }
    headerPages_ = {0, static_cast<std::uint32_t>(kPageSize)};
    tagList_.root = Le32(header);
    tagList_.keyLength = kTagListKeyLength;
    tagList_.fill = ' ';
    // A tag list value is a header offset; with record numbers checked against 1..maxValue, it
    // stays below the file size minus one header.
    tagList_.maxValue = static_cast<std::uint32_t>(file_.Size() - kHeaderSize);
}

std::vector<std::pair<std::string, std::uint32_t>> CdxFile::ReadTagList() {
    std::vector<std::pair<std::string, std::uint32_t>> list;
    TagCursor cursor(*this, tagList_, file_.Path());
    for (bool on = cursor.First(); on; on = cursor.Next()) {
        list.emplace_back(TagName(cursor.Key()), cursor.Value());
        if (list.back().first.empty()) throw Error(tagList_.name + ": damaged index (tag without a name)");
    }
    return list;
}

TagHeader CdxFile::ReadTagHeader(const std::string& name, std::uint32_t offset, const DbfTable& table) {
    const std::string where = file_.Path() + " tag " + name;
    auto damaged = [&](const char* why) { return Error(where + ": damaged index (" + why + ")"); };
    // The whole 1024-byte header must lie inside the file, page-aligned and past the file header.
    if (offset % kPageSize != 0 || offset < kHeaderSize || offset + kHeaderSize > file_.Size()) {
        throw damaged("tag header outside the file");
    }
    std::uint8_t header[kHeaderSize];
    file_.ReadAt(offset, header, sizeof header);

    TagHeader tag;
    tag.name = name;
    tag.headerOffset = offset;
    tag.options = header[kOptionsAt];
    tag.descending = Le16(header + kDescendingAt) != 0;
    tag.machineCollation = MachineCollation(header);
    const int keyLength = Le16(header + kKeyLengthAt);
    if (keyLength < 1 || keyLength > kMaxKeyLength) throw damaged("key length out of range");

    const std::size_t keyAt = Le16(header + kKeyExprAt);
    const std::size_t keyExprLength = Le16(header + kKeyExprLengthAt);
    const std::size_t forLength = Le16(header + kForLengthAt);
    // This bounds only the key's start and the sum of the lengths; CText then stops at a NUL or at
    // the pool's end.
    if (keyAt >= kPoolSize || keyExprLength + forLength > kPoolSize) throw damaged("expressions outside the header");
    const std::uint8_t* pool = header + kPoolAt;
    tag.keyExpr = CText(pool + keyAt, kPoolSize - keyAt);
    // The FOR text is located from the key text actually read, not from the stored key length.
    const std::size_t forAt = keyAt + tag.keyExpr.size() + 1;  // right after the key's NUL
    // A FOR length of 1 is only its NUL, meaning no FOR clause.
    if (forLength > 1 && forAt < kPoolSize) tag.forExpr = CText(pool + forAt, kPoolSize - forAt);

    tag.tree.name = where;
    tag.tree.root = Le32(header);
    tag.tree.keyLength = keyLength;
    // The fill byte depends on the key expression, the NULL marker and the table's fields, and
    // pads the compressed leaf keys.
    tag.tree.fill = KeyFill(tag.keyExpr, tag.NullMarker(), table.Fields());
    // Record numbers in this tag's leaves must lie within 1..RecordCount.
    tag.tree.maxValue = table.RecordCount();
    return tag;
}

// A root of 0 or past the end, or a page that holds no node, fails the open.
void CdxFile::CheckRoot(const TreeShape& tree) {
    // Page refuses offset 0, because it is a header page, and any offset past the end.
    const NodeHeader header = ReadNodeHeader(Page(tree.root, tree));
    if (header.attributes > 3) throw Error(tree.name + ": damaged index (root is not a node)");
    if (!header.IsLeaf()) CheckInterior(header, tree);
}

bool CdxFile::InHeader(std::uint32_t offset) const {
    return std::binary_search(headerPages_.begin(), headerPages_.end(), offset);
}

void CdxFile::CheckNodeOffset(std::uint32_t offset, const TreeShape& tree) const {
    if (offset % kPageSize != 0 || offset < kHeaderSize || offset + std::uint64_t{kPageSize} > file_.Size() ||
        InHeader(offset)) {
        throw Error(tree.name + ": damaged index (node pointer outside the key pages)");
    }
}

const std::uint8_t* CdxFile::Page(std::uint32_t offset, const TreeShape& tree) {
    CheckNodeOffset(offset, tree);
    if (const std::uint8_t* kept = Kept(offset)) return kept;
    // Once the leaf set is full, runs stop: each miss then reads one page into the cache.
    if (!leaves_.Full()) return ReadRun(offset);
    return ReadAlone(offset);
}

const std::uint8_t* CdxFile::PassPage(std::uint32_t offset, const TreeShape& tree, PassRun& run) {
    CheckNodeOffset(offset, tree);
    if (const std::uint8_t* kept = Kept(offset)) return kept;
    // When offset is below first, the unsigned difference wraps to a large value and forces a
    // fresh read. For example, with first 4096 and 64 pages, offset 36864 gives 32768 = 64 * 512,
    // which forces a reread.
    if (offset - run.first >= std::uint64_t{run.pages} * kPageSize) {  // unsigned: also below first
        // CheckNodeOffset guarantees at least one whole page remains, so pages is never 0.
        const std::size_t pages = std::min<std::uint64_t>(kPassRunPages, (file_.Size() - offset) / kPageSize);
        run.pages = 0;  // stays empty if the read fails
        run.bytes.resize(pages * kPageSize);
        file_.ReadAt(offset, run.bytes.data(), run.bytes.size());
        run.first = offset;
        run.pages = static_cast<std::uint32_t>(pages);
    }
    return run.bytes.data() + (offset - run.first);
}

const std::uint8_t* CdxFile::Kept(std::uint32_t offset) const {
    if (const std::uint8_t* kept = interior_.Find(offset)) return kept;
    return leaves_.Find(offset);
}

// Keeps every page of the run that is not kept yet, not a tag header, and
// whose kind has room; pages that hold no node are kept as leaves and fail
// where they are used. Gives the page at offset, kept or in the run.
const std::uint8_t* CdxFile::ReadRun(std::uint32_t offset) {
    // At most kRunPages pages, cut short at the end of the file; there is always at least the
    // requested page.
    const std::size_t pages = std::min<std::uint64_t>(kRunPages, (file_.Size() - offset) / kPageSize);
    file_.ReadAt(offset, run_.data(), pages * kPageSize);
    for (std::size_t i = 0; i < pages; ++i) {
        const std::uint32_t at = offset + static_cast<std::uint32_t>(i * kPageSize);
        const std::uint8_t* bytes = run_.data() + i * kPageSize;
        if (InHeader(at) || Kept(at) != nullptr) continue;
        const NodeHeader header = ReadNodeHeader(bytes);
        (header.IsLeaf() || header.attributes > 3 ? leaves_ : interior_).Keep(at, bytes);
    }
    if (const std::uint8_t* kept = Kept(offset)) return kept;
    // When the requested page's kind had no room, its bytes are used straight from run_ and stay
    // valid only until the next run is read.
    return run_.data();
}

const std::uint8_t* CdxFile::ReadAlone(std::uint32_t offset) {
    std::size_t victim = 0;
    // A single scan finds either a hit or the least-recently-used slot; never-used slots have a
    // use count of 0 and are taken first.
    for (std::size_t slot = 0; slot < kCachedPages; ++slot) {
        if (cachedOffsets_[slot] == offset) {
            cachedUses_[slot] = ++useClock_;
            return cached_[slot].data();
        }
        if (cachedUses_[slot] < cachedUses_[victim]) victim = slot;
    }
    // Offset 0 is always a header page, never a node, so it can mark a slot as empty.
    cachedOffsets_[victim] = 0;  // stays empty if the read fails
    file_.ReadAt(offset, cached_[victim].data(), kPageSize);
    if (!ReadNodeHeader(cached_[victim].data()).IsLeaf()) {
        // An interior page that gets kept is returned from kept storage, and its cache slot stays
        // marked empty for reuse.
        if (const std::uint8_t* kept = interior_.Keep(offset, cached_[victim].data())) return kept;
    }
    cachedOffsets_[victim] = offset;
    cachedUses_[victim] = ++useClock_;
    return cached_[victim].data();
}

}  // namespace tables::detail
