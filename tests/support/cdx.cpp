// The compound index file. Layout (offsets in bytes, every node a 512-byte
// page, every pointer an absolute file offset, -1 = none):
//
//   0x000  directory header (1024): root 0x400, key length 10, options 0xE0
//   0x400  directory leaf: tag names blank filled to 10 bytes, ascending,
//          each with the offset of its tag header in the record-number field
//   0x600  first tag header (1024), then that tag's pages, then the next
//          tag's header, and so on.
//
// Index header (directory and tags alike):
//   0 root u32 LE | 4 free list (0) | 8 change counter (0) | 12 key length
//   u16 | 14 options | 15 signature 0x01 | 16 header length u16 (1024) | 18
//   page length u16 (512) | 20 "RCHB" (directory only) | 502 descending u16 |
//   504 FOR offset in pool u16 | 506 FOR length + 1 | 508 key offset (0) |
//   510 key length + 1 | 512 pool: key expression NUL FOR expression NUL.
//
// Node: 0 attributes u16 (0x01 root, 0x02 leaf) | 2 key count u16 | 4 left
// sibling u32 | 8 right sibling u32.
//   Interior: from 12, entries of key (keyLength) + record number u32 BE +
//   child offset u32 BE; the entry of a child holds its last key.
//   Leaf: 12 free bytes u16 | 14 record mask u32 | 18 duplicate mask | 19
//   trailing mask | 20 RB DB TB NB bit and byte counts | from 24 packed
//   entries of NB bytes (LE: record number, duplicate count, trailing count
//   from the low bits up); key bytes, minus shared prefix and trailing fill,
//   packed downward from the end of the page.
//
// Pages are laid out as a bottom-up build meets them: a node's page is taken
// when its first key arrives, the right sibling's page when the node is full,
// and the parent's page when the parent gets its first entry.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string_view>

#include "tests/support/writer_detail.h"

namespace tablewriter::detail {
namespace {

constexpr std::uint32_t kPageSize = 512;
constexpr std::uint32_t kHeaderSize = 1024;
constexpr std::uint32_t kNoPage = 0xFFFFFFFF;
constexpr std::uint32_t kDirectoryRoot = 0x400;
constexpr std::uint32_t kFirstTagHeader = 0x600;
constexpr std::size_t kNameLength = 10;
constexpr int kMaxKeyLength = 240;
constexpr std::size_t kPoolSize = 512;
constexpr std::size_t kLeafHeader = 24;
constexpr std::size_t kLeafArea = kPageSize - kLeafHeader;
constexpr std::size_t kInteriorHeader = 12;
constexpr std::size_t kInteriorArea = kPageSize - kInteriorHeader;

constexpr std::uint16_t kRootNode = 0x01;
constexpr std::uint16_t kLeafNode = 0x02;

constexpr std::uint8_t kUnique = 0x01;
constexpr std::uint8_t kForClause = 0x08;
constexpr std::uint8_t kCompactCompound = 0x60;
constexpr std::uint8_t kStructure = 0x80;

void putLE(unsigned char* at, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void putBE32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// The output file: pages are handed out in ascending order and written,
// possibly out of order, at their offsets.
class PageFile {
public:
    explicit PageFile(const std::filesystem::path& file) : path_(file), out_(file) {}

    std::uint32_t allocate(std::uint32_t bytes) {
        if (end_ > std::numeric_limits<std::uint32_t>::max() - bytes) {
            throw std::invalid_argument("index file would pass 4 GiB: " + path_.string());
        }
        const std::uint32_t at = end_;
        end_ += bytes;
        return at;
    }

    void write(std::uint32_t offset, const unsigned char* bytes, std::size_t size) {
        out_.writeAt(offset, std::string_view(reinterpret_cast<const char*>(bytes), size));
    }

    void close() { out_.close(); }

private:
    std::filesystem::path path_;
    OutputFile out_;
    std::uint32_t end_ = kFirstTagHeader;
};

// Bit and byte counts of one leaf's packed entries. The duplicate and
// trailing counts get the bits that hold keyLength; the entry takes the
// fewest bytes (3 at least) whose remaining bits hold the leaf's largest
// record number. Each leaf is sized on its own, so one tag may mix layouts.
struct LeafLayout {
    int recBits;
    int countBits;
    int entryBytes;
};

LeafLayout leafLayout(std::size_t keyLength, std::uint32_t maxRecno) {
    const int countBits = std::bit_width(keyLength);
    const int needed = std::bit_width(maxRecno);
    int bytes = 3;
    while (8 * bytes - 2 * countBits < needed) ++bytes;
    const int recBits = 8 * bytes - 2 * countBits;
    if (recBits > 32) throw std::invalid_argument("record number too large for a leaf entry");
    return {recBits, countBits, bytes};
}

std::uint64_t mask(int bits) { return (std::uint64_t{1} << bits) - 1; }

// How a key is stored after the previous key of its leaf: dup leading bytes
// shared with it and trail fill bytes at the end are left out. The shared
// part never reaches into the trailing fill.
struct Packed {
    std::size_t dup;
    std::size_t trail;
};

Packed pack(std::string_view previous, std::string_view key, char fill) {
    std::size_t trail = 0;
    while (trail < key.size() && key[key.size() - 1 - trail] == fill) ++trail;
    const auto [end, unused] = std::mismatch(previous.begin(), previous.end(), key.begin(), key.end());
    const auto shared = static_cast<std::size_t>(end - previous.begin());
    return {std::min(shared, key.size() - trail), trail};
}

// One B-tree built bottom-up from keys in ascending order. Each level keeps
// the node being filled; a full node is written when the next key arrives,
// and its last key goes up to the level above.
class TreeBuilder {
public:
    TreeBuilder(PageFile& file, std::size_t keyLength, char fill,
                std::function<std::uint32_t()> allocate)
        : file_(file), keyLength_(keyLength), fill_(fill), allocate_(std::move(allocate)) {}

    void add(std::string_view key, std::uint32_t recno) { push(0, {key, recno, kNoPage}); }

    // Writes the nodes still open; gives the root's offset.
    std::uint32_t finish() {
        if (levels_.empty()) levels_.emplace_back(allocate_());
        for (std::size_t level = 0; level < levels_.size(); ++level) {
            const bool top = level + 1 == levels_.size();
            write(level, kNoPage, top);
            if (!top) push(level + 1, lastOf(levels_[level]));
        }
        return levels_.back().offset;
    }

private:
    struct Entry {
        std::string_view key;
        std::uint32_t recno;
        std::uint32_t child;
    };
    struct Node {
        explicit Node(std::uint32_t page, std::uint32_t leftSibling = kNoPage)
            : offset(page), left(leftSibling) {}
        std::uint32_t offset;
        std::uint32_t left;
        std::vector<Entry> entries;
        std::size_t keyBytes = 0;    // leaf: key bytes stored
        std::uint32_t maxRecno = 0;  // leaf
    };

    static Entry lastOf(const Node& node) {
        Entry last = node.entries.back();
        last.child = node.offset;
        return last;
    }

    std::size_t storedBytes(const Node& node, std::string_view key) const {
        const std::string_view previous = node.entries.empty() ? std::string_view{} : node.entries.back().key;
        const Packed packed = pack(previous, key, fill_);
        return keyLength_ - packed.dup - packed.trail;
    }

    bool fits(std::size_t level, const Entry& entry) const {
        const Node& node = levels_[level];
        if (level > 0) return node.entries.size() < kInteriorArea / (keyLength_ + 8);
        const LeafLayout layout = leafLayout(keyLength_, std::max(node.maxRecno, entry.recno));
        const std::size_t entries = (node.entries.size() + 1) * layout.entryBytes;
        return entries + node.keyBytes + storedBytes(node, entry.key) <= kLeafArea;
    }

    void push(std::size_t level, const Entry& entry) {
        if (level == levels_.size()) levels_.emplace_back(allocate_());
        if (!levels_[level].entries.empty() && !fits(level, entry)) spill(level);
        Node& node = levels_[level];
        if (level == 0) {
            node.keyBytes += storedBytes(node, entry.key);
            node.maxRecno = std::max(node.maxRecno, entry.recno);
        }
        node.entries.push_back(entry);
    }

    // Closes the full node of a level and starts its right sibling.
    void spill(std::size_t level) {
        const std::uint32_t next = allocate_();
        write(level, next, false);
        const Entry last = lastOf(levels_[level]);
        levels_[level] = Node(next, levels_[level].offset);
        push(level + 1, last);
    }

    void write(std::size_t level, std::uint32_t right, bool root) {
        const Node& node = levels_[level];
        std::array<unsigned char, kPageSize> page{};
        const std::uint16_t attributes = (level == 0 ? kLeafNode : 0) | (root ? kRootNode : 0);
        putLE(&page[0], attributes, 2);
        putLE(&page[2], node.entries.size(), 2);
        putLE(&page[4], node.left, 4);
        putLE(&page[8], right, 4);
        if (level == 0) {
            fillLeaf(node, page.data());
        } else {
            fillInterior(node, page.data());
        }
        file_.write(node.offset, page.data(), page.size());
    }

    void fillLeaf(const Node& node, unsigned char* page) const {
        const LeafLayout layout = leafLayout(keyLength_, node.maxRecno);
        std::size_t keyEnd = kPageSize;
        std::string_view previous;
        for (std::size_t i = 0; i < node.entries.size(); ++i) {
            const Entry& entry = node.entries[i];
            const Packed packed = pack(previous, entry.key, fill_);
            const std::uint64_t value = entry.recno | (std::uint64_t{packed.dup} << layout.recBits) |
                                        (std::uint64_t{packed.trail} << (layout.recBits + layout.countBits));
            putLE(page + kLeafHeader + i * layout.entryBytes, value, layout.entryBytes);
            const std::size_t stored = keyLength_ - packed.dup - packed.trail;
            keyEnd -= stored;
            std::memcpy(page + keyEnd, entry.key.data() + packed.dup, stored);
            previous = entry.key;
        }
        putLE(page + 12, keyEnd - (kLeafHeader + node.entries.size() * layout.entryBytes), 2);
        putLE(page + 14, mask(layout.recBits), 4);
        page[18] = static_cast<unsigned char>(mask(layout.countBits));
        page[19] = static_cast<unsigned char>(mask(layout.countBits));
        page[20] = static_cast<unsigned char>(layout.recBits);
        page[21] = static_cast<unsigned char>(layout.countBits);
        page[22] = static_cast<unsigned char>(layout.countBits);
        page[23] = static_cast<unsigned char>(layout.entryBytes);
    }

    void fillInterior(const Node& node, unsigned char* page) const {
        unsigned char* at = page + kInteriorHeader;
        for (const Entry& entry : node.entries) {
            std::memcpy(at, entry.key.data(), keyLength_);
            putBE32(at + keyLength_, entry.recno);
            putBE32(at + keyLength_ + 4, entry.child);
            at += keyLength_ + 8;
        }
    }

    PageFile& file_;
    std::size_t keyLength_;
    char fill_;
    std::function<std::uint32_t()> allocate_;
    std::vector<Node> levels_;  // [0] leaves, back() the root's level
};

struct HeaderFields {
    std::uint32_t root;
    std::size_t keyLength;
    std::uint8_t options;
    bool descending;
    std::string_view keyExpression;
    std::string_view forExpression;
    bool directory;
};

void writeHeader(PageFile& file, std::uint32_t offset, const HeaderFields& fields) {
    std::array<unsigned char, kHeaderSize> header{};
    const std::size_t keyText = fields.keyExpression.size() + 1;
    putLE(&header[0], fields.root, 4);
    putLE(&header[12], fields.keyLength, 2);
    header[14] = fields.options;
    header[15] = 0x01;
    putLE(&header[16], kHeaderSize, 2);
    putLE(&header[18], kPageSize, 2);
    if (fields.directory) std::memcpy(&header[20], "RCHB", 4);
    putLE(&header[502], fields.descending ? 1 : 0, 2);
    putLE(&header[504], keyText, 2);
    putLE(&header[506], fields.forExpression.size() + 1, 2);
    putLE(&header[510], keyText, 2);
    std::copy(fields.keyExpression.begin(), fields.keyExpression.end(), &header[512]);
    std::copy(fields.forExpression.begin(), fields.forExpression.end(), &header[512 + keyText]);
    file.write(offset, header.data(), header.size());
}

char fillByte(KeyType type) { return type == KeyType::Character ? ' ' : '\0'; }

std::size_t binaryKeyLength(KeyType type) { return type == KeyType::Logical ? 1 : 8; }

void checkTag(const TagPlan& tag) {
    const auto fail = [&](const std::string& why) {
        throw std::invalid_argument("tag " + tag.name + ": " + why);
    };
    if (tag.name.empty() || tag.name.size() > kNameLength) fail("name must have 1 to 10 bytes");
    if (tag.name.find('\0') != std::string::npos) fail("NUL in name");
    if (tag.keyLength < 1 || tag.keyLength > kMaxKeyLength) fail("key length must be 1..240");
    if (tag.type != KeyType::Character &&
        static_cast<std::size_t>(tag.keyLength) != binaryKeyLength(tag.type)) {
        fail("numeric and date keys have 8 bytes, logical keys 1");
    }
    if (!tag.key) fail("no key function");
    if (tag.expression.empty()) fail("no key expression");
    if (tag.forExpression.empty() != !tag.forCondition) fail("FOR text and FOR condition go together");
    if (tag.expression.size() + tag.forExpression.size() + 2 > kPoolSize) fail("expressions too long");
}

// Sorted entry order: by key bytes (unsigned), equal keys by record number
// (entries are collected in record order, so by index).
std::vector<std::uint32_t> sortedOrder(const TagKeys& tag, std::size_t keyLength) {
    std::vector<std::uint32_t> order(tag.recnos.size());
    std::iota(order.begin(), order.end(), 0u);
    const char* keys = tag.keys.data();
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = std::memcmp(keys + a * keyLength, keys + b * keyLength, keyLength);
        return c != 0 ? c < 0 : a < b;
    });
    return order;
}

std::uint32_t writeTree(PageFile& file, const TagKeys& tag) {
    const TagPlan& plan = *tag.plan;
    const std::size_t keyLength = static_cast<std::size_t>(plan.keyLength);
    TreeBuilder tree(file, keyLength, fillByte(plan.type), [&file] { return file.allocate(kPageSize); });
    std::string_view previous;
    for (const std::uint32_t i : sortedOrder(tag, keyLength)) {
        const std::string_view key(tag.keys.data() + i * keyLength, keyLength);
        if (plan.unique && !previous.empty() && key == previous) continue;
        tree.add(key, tag.recnos[i]);
        previous = key;
    }
    return tree.finish();
}

std::uint8_t optionsOf(const TagPlan& tag) {
    return kCompactCompound | (tag.unique ? kUnique : 0) | (tag.forExpression.empty() ? 0 : kForClause);
}

// The directory: one leaf at 0x400 holding every tag name.
void writeDirectory(PageFile& file, std::vector<std::pair<std::string, std::uint32_t>> names) {
    std::sort(names.begin(), names.end());
    bool placed = false;
    TreeBuilder tree(file, kNameLength, ' ', [&placed] {
        if (placed) throw std::invalid_argument("too many tags for the index directory page");
        placed = true;
        return kDirectoryRoot;
    });
    for (const auto& [name, header] : names) tree.add(name, header);
    writeHeader(file, 0, {tree.finish(), kNameLength, kCompactCompound | kStructure, false, {}, {}, true});
}

}  // namespace

void checkTags(const std::vector<TagPlan>& tags) {
    std::set<std::string> names;
    for (const TagPlan& tag : tags) {
        checkTag(tag);
        if (!names.insert(upperAscii(tag.name)).second) {
            throw std::invalid_argument("two tags named " + tag.name);
        }
    }
}

void writeCdx(const std::filesystem::path& path, std::vector<TagKeys>& tags) {
    PageFile file(path);
    std::vector<std::pair<std::string, std::uint32_t>> directory;
    for (TagKeys& tag : tags) {
        const TagPlan& plan = *tag.plan;
        const std::uint32_t header = file.allocate(kHeaderSize);
        const std::uint32_t root = writeTree(file, tag);
        writeHeader(file, header,
                    {root, static_cast<std::size_t>(plan.keyLength), optionsOf(plan), plan.descending,
                     plan.expression, plan.forExpression, false});
        std::string name = upperAscii(plan.name);
        name.resize(kNameLength, ' ');
        directory.emplace_back(std::move(name), header);
        tag = TagKeys{tag.plan, {}, {}};
    }
    writeDirectory(file, std::move(directory));
    file.close();
}

}  // namespace tablewriter::detail
