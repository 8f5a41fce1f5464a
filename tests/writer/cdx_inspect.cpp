/*
 * Decodes a compound index file held in a string and checks its structure, giving one InspectedTag
 * per tag or throwing std::runtime_error at the first broken rule. Bytes gives bounds-checked
 * little- and big-endian reads over the caller's string; it keeps only a reference, so that string
 * must outlive it. inspectCdx first walks the directory tree, whose 10-byte keys are tag names and
 * whose record numbers are tag header offsets. For each entry, readTagHeader decodes the tag's
 * header and walkTree reads its tree level by level through readNode, which hands leaf pages to
 * readLeaf and the rest to readInterior. checkOrder then confirms that the leaf entries rise, and
 * every failure goes through fail, which names the tree and the offset.
 */
#include "tests/writer/cdx_inspect.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace writertest {
namespace {

// Node pages are 512 bytes, and node offsets must be multiples of it.
constexpr std::uint32_t kPage = 512;
// Sibling link value meaning there is no neighbour at that end of a level.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// Every read goes through need, so a truncated file throws instead of reading past the end of the
// string.
class Bytes {
public:
    explicit Bytes(const std::string& file) : file_(file) {}

    // Builds the value from the highest byte down, so bytes 01 02 read with size 2 give 0x0201,
    // which is 513; size may be at most 8, the width of the result.
    std::uint64_t le(std::size_t at, int size) const {
        need(at, static_cast<std::size_t>(size));
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | byte(at + static_cast<std::size_t>(i));
        return value;
    }
    std::uint32_t be32(std::size_t at) const {
        need(at, 4);
        // The first byte is widened to 32 bits before the 24-bit shift, so a byte of 0x80 or more
        // cannot overflow a signed int; the smaller shifts already fit in int.
        return static_cast<std::uint32_t>(byte(at)) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    }
    unsigned char byte(std::size_t at) const {
        need(at, 1);
        return static_cast<unsigned char>(file_[at]);
    }
    std::string text(std::size_t at, std::size_t size) const {
        need(at, size);
        return file_.substr(at, size);
    }
    std::size_t size() const { return file_.size(); }

private:
    void need(std::size_t at, std::size_t size) const {
        if (at + size > file_.size()) throw std::runtime_error("read past the end of the file");
    }
    const std::string& file_;
};

// The message reads "<where> page <offset>: <rule>", and the number is the byte offset passed in,
// e.g. "tag TNAME page 1536: free area not zero".
[[noreturn]] void fail(const std::string& where, std::uint32_t page, const std::string& rule) {
    throw std::runtime_error(where + " page " + std::to_string(page) + ": " + rule);
}

// One decoded page: attributes, count and the two sibling offsets come from its first 12 bytes;
// keys hold (key, record number) pairs, fully expanded for leaves.
struct Node {
    std::uint32_t offset;
    int attributes;
    int count;
    std::uint32_t left;
    std::uint32_t right;
    std::vector<std::pair<std::string, std::uint32_t>> keys;  // with recno
    std::vector<std::uint32_t> children;                      // interior only
};

// What differs between trees: the label used in messages, the fixed key length, and the byte used
// to rebuild the trailing bytes that a leaf leaves out.
struct TreeShape {
    std::string where;
    int keyLength;
    char fill;
};

// Reads the leaf's bit layout from bytes 20..23 and checks it against the masks at 14..19.
// Example: 16 record bits, 4 duplicate bits and 4 trailing bits in 3-byte entries fill 24 bits,
// and need the masks 0xFFFF, 0x0F and 0x0F.
LeafLayout readLayout(const Bytes& b, const TreeShape& shape, std::uint32_t at) {
    const LeafLayout layout{b.byte(at + 20), b.byte(at + 21), b.byte(at + 22), b.byte(at + 23)};
    if (layout.recBits + layout.dupBits + layout.trailBits != 8 * layout.entryBytes) {
        fail(shape.where, at, "bit counts do not fill the entry");
    }
    // Checked before the masks, so the shift by recBits below stays within the 64-bit value.
    if (layout.recBits < 1 || layout.recBits > 32) fail(shape.where, at, "record bits out of range");
    if (b.le(at + 14, 4) != (std::uint64_t{1} << layout.recBits) - 1 ||
        b.byte(at + 18) != (1u << layout.dupBits) - 1 || b.byte(at + 19) != (1u << layout.trailBits) - 1) {
        fail(shape.where, at, "masks disagree with bit counts");
    }
    // The duplicate count can reach the key length, so its field must count that high: 4 bits make
    // 16, enough for a 15-byte key but not for a 16-byte one.
    if ((1 << layout.dupBits) <= shape.keyLength) fail(shape.where, at, "duplicate count cannot hold key length");
    return layout;
}

void readLeaf(const Bytes& b, const TreeShape& shape, Node& node, std::set<LeafLayout>& layouts) {
    const std::uint32_t at = node.offset;
    const LeafLayout layout = readLayout(b, shape, at);
    layouts.insert(layout);
    // Entries grow upward from byte 24 while key bytes are packed downward from the page end, and
    // the two regions must not meet.
    const std::size_t entriesEnd = 24 + static_cast<std::size_t>(node.count) * layout.entryBytes;
    std::size_t keyStart = kPage;
    std::string previous;
    for (int i = 0; i < node.count; ++i) {
        const std::uint64_t v = b.le(at + 24 + static_cast<std::size_t>(i) * layout.entryBytes, layout.entryBytes);
        // From the low bits up, each entry holds the record number, the count of bytes shared with
        // the previous key, and the count of trailing fill bytes dropped.
        const auto recno = static_cast<std::uint32_t>(v & ((std::uint64_t{1} << layout.recBits) - 1));
        const int dup = static_cast<int>(v >> layout.recBits & ((1u << layout.dupBits) - 1));
        const int trail = static_cast<int>(v >> (layout.recBits + layout.dupBits) & ((1u << layout.trailBits) - 1));
        // A nonzero count here would copy bytes from the empty previous key.
        if (i == 0 && dup != 0) fail(shape.where, at, "first key shares bytes with nothing");
        // Only the middle of a key is stored. Example with a 10-byte key: dup 3 and trail 5 leave
        // 2 bytes, taken just below the previous key's bytes.
        const int stored = shape.keyLength - dup - trail;
        if (stored < 0) fail(shape.where, at, "duplicate + trailing counts exceed the key");
        keyStart -= static_cast<std::size_t>(stored);
        if (keyStart < entriesEnd) fail(shape.where, at, "key bytes overlap the entries");
        // The first dup bytes of the previous full key, then the stored bytes, then trail fill
        // bytes, so every rebuilt key is exactly keyLength long.
        std::string key = previous.substr(0, static_cast<std::size_t>(dup)) +
                          b.text(at + keyStart, static_cast<std::size_t>(stored)) +
                          std::string(static_cast<std::size_t>(trail), shape.fill);
        previous = key;
        node.keys.emplace_back(std::move(key), recno);
    }
    // The word at 12 must equal the gap between the entries and the key bytes; with no entries it
    // is 512 - 24 = 488.
    if (b.le(at + 12, 2) != keyStart - entriesEnd) fail(shape.where, at, "free-space word is wrong");
    for (std::size_t i = entriesEnd; i < keyStart; ++i) {
        if (b.byte(at + i) != 0) fail(shape.where, at, "free area not zero");
    }
}

// Interior entries start at byte 12: the full key, then the record number and the child offset,
// both big-endian, 8 bytes in all.
void readInterior(const Bytes& b, const TreeShape& shape, Node& node) {
    const std::size_t entry = static_cast<std::size_t>(shape.keyLength) + 8;
    // 500 is the page less its 12-byte header; with a 10-byte key an entry is 18 bytes, allowing
    // at most 27. At least one entry is required, so each interior level yields a non-empty next
    // level and nodes.front() in walkTree always has a node.
    if (node.count < 1 || static_cast<std::size_t>(node.count) > 500 / entry) {
        fail(shape.where, node.offset, "interior count out of bounds");
    }
    for (int i = 0; i < node.count; ++i) {
        const std::size_t at = node.offset + 12 + static_cast<std::size_t>(i) * entry;
        node.keys.emplace_back(b.text(at, static_cast<std::size_t>(shape.keyLength)),
                               b.be32(at + static_cast<std::size_t>(shape.keyLength)));
        node.children.push_back(b.be32(at + static_cast<std::size_t>(shape.keyLength) + 4));
    }
    for (std::size_t i = 12 + static_cast<std::size_t>(node.count) * entry; i < kPage; ++i) {
        if (b.byte(node.offset + i) != 0) fail(shape.where, node.offset, "bytes after the entries not zero");
    }
}

// Reads a page's 12-byte header and decodes the page by its leaf bit (2); walkTree checks the root
// bit (1). Offsets below 1024 are refused, so no node can sit in the file's first two pages.
Node readNode(const Bytes& b, std::uint32_t offset, const TreeShape& shape, std::set<LeafLayout>& layouts) {
    if (offset % kPage != 0 || offset < 1024 || offset + kPage > b.size()) {
        fail(shape.where, offset, "node offset outside the file or unaligned");
    }
    Node node{offset, static_cast<int>(b.le(offset, 2)), static_cast<int>(b.le(offset + 2, 2)),
              static_cast<std::uint32_t>(b.le(offset + 4, 4)), static_cast<std::uint32_t>(b.le(offset + 8, 4)),
              {}, {}};
    if (node.attributes > 3) fail(shape.where, offset, "attributes above 3");
    if (node.attributes & 2) {
        readLeaf(b, shape, node, layouts);
    } else {
        readInterior(b, shape, node);
    }
    return node;
}

// Level by level from the root: one level's nodes are the children of the
// level above, left to right, and must form that level's sibling chain.
void walkTree(const Bytes& b, const TreeShape& shape, InspectedTag& tag) {
    // level holds the page offsets of one depth, in left-to-right order.
    std::vector<std::uint32_t> level{tag.root};
    for (bool isRootLevel = true;; isRootLevel = false) {
        std::vector<Node> nodes;
        for (const std::uint32_t offset : level) nodes.push_back(readNode(b, offset, shape, tag.layouts));
        // Counts levels, so a root that is itself a leaf gives 1.
        ++tag.levels;
        // The first node decides leaf or interior; any node that disagrees means leaves sit at
        // more than one depth.
        const bool leaves = (nodes.front().attributes & 2) != 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Node& n = nodes[i];
            if (((n.attributes & 2) != 0) != leaves) fail(shape.where, n.offset, "leaves at different depths");
            if (((n.attributes & 1) != 0) != isRootLevel) fail(shape.where, n.offset, "root bit misplaced");
            // Siblings must be the neighbours in this level's order, with kNone at both ends, so
            // the chain runs across parents without gaps.
            if (n.left != (i == 0 ? kNone : level[i - 1])) fail(shape.where, n.offset, "wrong left sibling");
            if (n.right != (i + 1 == nodes.size() ? kNone : level[i + 1])) {
                fail(shape.where, n.offset, "wrong right sibling");
            }
        }
        if (leaves) {
            tag.leaves = nodes.size();
            for (const Node& n : nodes) {
                // Only a root leaf may be empty, as in a tag with no keys.
                if (n.count == 0 && !isRootLevel) fail(shape.where, n.offset, "empty leaf below the root");
                tag.entries.insert(tag.entries.end(), n.keys.begin(), n.keys.end());
            }
            return;
        }
        std::vector<std::uint32_t> next;
        for (const Node& n : nodes) {
            for (std::size_t i = 0; i < n.children.size(); ++i) {
                // The entry must carry the greatest key of its child's subtree;
                // checked against the child's own last entry.
                std::set<LeafLayout> ignored;
                // The child is read again as part of the next level, where its layouts are
                // recorded; this read only supplies its last entry, and its layouts go to a
                // throwaway set.
                const Node child = readNode(b, n.children[i], shape, ignored);
                // Compares both key and record number; an empty child fails here as well.
                if (child.keys.empty() || child.keys.back() != n.keys[i]) {
                    fail(shape.where, n.offset, "interior entry is not its child's last key");
                }
                next.push_back(n.children[i]);
            }
        }
        level = std::move(next);
    }
}

// Entries compare as (key, record number) pairs, so equal keys must come with rising record
// numbers and a repeated pair fails.
void checkOrder(const InspectedTag& tag) {
    for (std::size_t i = 1; i < tag.entries.size(); ++i) {
        if (!(tag.entries[i - 1] < tag.entries[i])) {
            throw std::runtime_error("tag " + tag.name + ": keys out of order at entry " + std::to_string(i));
        }
    }
}

// Reads exactly limit bytes and keeps those before the first NUL, or all of them if there is no
// NUL.
std::string cString(const Bytes& b, std::size_t at, std::size_t limit) {
    std::string text = b.text(at, limit);
    return text.substr(0, text.find('\0'));
}

InspectedTag readTagHeader(const Bytes& b, std::string name, std::uint32_t header) {
    const std::string where = "tag " + name;
    // A header needs 1024 bytes: fixed fields in the first 512 and expression text in the second
    // 512.
    if (header % kPage != 0 || header + 1024 > b.size()) fail(where, header, "header outside the file");
    InspectedTag tag;
    tag.name = std::move(name);
    tag.header = header;
    tag.root = static_cast<std::uint32_t>(b.le(header, 4));
    tag.keyLength = static_cast<int>(b.le(header + 12, 2));
    tag.options = b.byte(header + 14);
    // Descending only when the word at 502 is exactly 1.
    tag.descending = b.le(header + 502, 2) == 1;
    if (b.byte(header + 15) != 1) fail(where, header, "signature is not 1");
    if ((tag.options & 0x60) != 0x60) fail(where, header, "compact compound bits missing");
    if (tag.keyLength < 1 || tag.keyLength > 240) fail(where, header, "key length out of range");
    // Both expressions share one pool at header + 512, key text first and FOR text after it; each
    // length counts its terminating NUL.
    const std::size_t keyText = b.le(header + 510, 2);
    const std::size_t forText = b.le(header + 506, 2);
    if (b.le(header + 508, 2) != 0 || b.le(header + 504, 2) != keyText || keyText + forText > 512) {
        fail(where, header, "expression pool words inconsistent");
    }
    tag.keyExpression = cString(b, header + 512, keyText);
    tag.forExpression = cString(b, header + 512 + keyText, forText);
    // Each text must end with its NUL exactly at its last byte, so a length of 0 always fails and
    // an empty FOR expression needs a length of 1.
    if (tag.keyExpression.size() + 1 != keyText || tag.forExpression.size() + 1 != forText) {
        fail(where, header, "expression lengths disagree with the pool");
    }
    // Options bit 0x08 must be set exactly when a FOR expression is present.
    if (((tag.options & 0x08) != 0) != !tag.forExpression.empty()) fail(where, header, "FOR bit disagrees");
    return tag;
}

}  // namespace

std::vector<InspectedTag> inspectCdx(const std::string& file, const std::set<std::string>& binaryTags) {
    const Bytes b(file);
    // At least three 512-byte pages, and whole pages only.
    if (b.size() < 1536 || b.size() % kPage != 0) throw std::runtime_error("index file size");
    // The directory header gets no readTagHeader pass; its root at 0, key length 10 at 12 and
    // options byte at 14 are checked here directly.
    if (b.le(12, 2) != 10 || b.byte(14) != 0xE0) throw std::runtime_error("directory header");
    InspectedTag directory;
    directory.name = "directory";
    directory.root = static_cast<std::uint32_t>(b.le(0, 4));
    walkTree(b, {"directory", 10, ' '}, directory);
    checkOrder(directory);

    std::vector<InspectedTag> tags;
    // Each directory entry's record number is the offset of that tag's header.
    for (const auto& [key, header] : directory.entries) {
        // Strips trailing blanks, so "TNAME     " gives "TNAME"; an all-blank key gives an empty
        // name, because npos + 1 wraps to 0.
        std::string name = key.substr(0, key.find_last_not_of(' ') + 1);
        InspectedTag tag = readTagHeader(b, name, header);
        // Names listed in binaryTags rebuild dropped bytes as NUL, and all others as blanks.
        const char fill = binaryTags.count(name) != 0 ? '\0' : ' ';
        walkTree(b, {"tag " + name, tag.keyLength, fill}, tag);
        checkOrder(tag);
        tags.push_back(std::move(tag));
    }
    // The directory is ordered by name, but the result is ordered by header offset.
    std::sort(tags.begin(), tags.end(), [](const auto& a, const auto& c) { return a.header < c.header; });
    return tags;
}

}  // namespace writertest
