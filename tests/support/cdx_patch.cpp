/*
 * Reads and patches a compound index file in place, so tests can make an index disagree with its
 * table. Nothing is cached: each query rereads the whole file, and each setter writes a few
 * little-endian bytes at once. Leaves finds a tag in two walks of the same kind. First it scans
 * the tag list, whose root is at offset 0; there it decodes the compressed names and pairs each
 * with the record number, which is that tag's header offset. Then it descends from that header's
 * root to the leftmost leaf and follows right-sibling pointers.
 */
#include "tests/support/cdx_patch.h"

#include <stdexcept>

#include "tests/support/tablewriter.h"

namespace cdxpatch {
namespace {

// All ones ends a sibling chain.
constexpr std::uint32_t kNoNode = 0xFFFFFFFF;
constexpr int kTagNameLength = 10;

// Reads n bytes little-endian, highest byte first; for example bytes 0a 01 give 0x010a. Reading
// past the end of b throws, through at().
std::uint64_t Le(const std::string& b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

// Interior entries keep their record number and child offset big-endian, so they need this reader
// instead of Le.
std::uint32_t Be32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

// The inverse of Le: the n low bytes of v, low byte first, for patchBytes.
std::string LeBytes(std::uint64_t v, int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
    return bytes;
}

struct LeafFields {
    int recordBits, dupBits, entryBytes, count;
};

// Bytes 20, 21 and 23 of a leaf hold its record bits, duplicate-count bits and entry size; the key
// count is the u16 at 2.
LeafFields FieldsOf(const std::string& b, std::uint32_t leaf) {
    return {static_cast<unsigned char>(b.at(leaf + 20)), static_cast<unsigned char>(b.at(leaf + 21)),
            static_cast<unsigned char>(b.at(leaf + 23)), static_cast<int>(Le(b, leaf + 2, 2))};
}

}  // namespace

std::vector<std::uint32_t> Cdx::LeafChain(std::uint32_t root, int keyLength) const {
    const std::string b = tablewriter::readFile(file_);
    // Descends while the attributes lack the leaf bit 0x02, taking the child of the first interior
    // entry. That child sits after the key and its 4-byte record number, so it always leads to the
    // leftmost leaf.
    std::uint32_t node = root;
    while ((Le(b, node, 2) & 0x02) == 0) node = Be32(b, node + 12 + keyLength + 4);
    std::vector<std::uint32_t> leaves;
    for (; node != kNoNode; node = static_cast<std::uint32_t>(Le(b, node + 8, 4))) {
        // A chain longer than the file has 512-byte pages must revisit a node, so it is rejected
        // instead of looping forever.
        if (leaves.size() > b.size() / 512) throw std::runtime_error("leaf chain loops in " + file_.string());
        leaves.push_back(node);
    }
    return leaves;
}

std::vector<std::string> Cdx::TagNames(const std::string& b, std::uint32_t leaf) const {
    const LeafFields f = FieldsOf(b, leaf);
    const int trailBits = static_cast<unsigned char>(b.at(leaf + 22));
    std::vector<std::string> names;
    std::string key;
    // Key bytes are packed downward from the page's end, so pos starts at the end and moves down
    // by each key's stored bytes.
    std::size_t pos = leaf + 512;
    for (int i = 0; i < f.count; ++i) {
        const std::uint64_t v = Le(b, leaf + 24 + static_cast<std::size_t>(i * f.entryBytes), f.entryBytes);
        // Key i is rebuilt from the first dup bytes of key i-1, its own stored bytes and trail
        // blanks. For example, after "NAME" with dup 4 and trail 5 one byte is stored, so an "S"
        // gives "NAMES" plus five blanks. The first key has nothing before it, so its dup counts
        // as 0.
        const int dup = i == 0 ? 0 : static_cast<int>((v >> f.recordBits) & ((1u << f.dupBits) - 1));
        const int trail = static_cast<int>((v >> (f.recordBits + f.dupBits)) & ((1u << trailBits) - 1));
        const int stored = kTagNameLength - dup - trail;
        pos -= static_cast<std::size_t>(stored);
        key = key.substr(0, static_cast<std::size_t>(dup)) + b.substr(pos, static_cast<std::size_t>(stored)) +
              std::string(static_cast<std::size_t>(trail), ' ');
        names.push_back(key);
    }
    return names;
}

std::uint32_t Cdx::TagHeader(std::string_view tag) const {
    const std::string b = tablewriter::readFile(file_);
    std::string wanted(tag);
    // Stored names are blank-filled to 10 bytes and compared byte for byte, so the name must match
    // the stored case too.
    wanted.resize(kTagNameLength, ' ');
    for (std::uint32_t leaf : LeafChain(static_cast<std::uint32_t>(Le(b, 0, 4)), kTagNameLength)) {
        const std::vector<std::string> names = TagNames(b, leaf);
        const std::vector<std::uint32_t> headers = Records(leaf);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == wanted) return headers[i];
        }
    }
    throw std::invalid_argument("no tag " + std::string(tag) + " in " + file_.string());
}

std::vector<std::uint32_t> Cdx::Leaves(std::string_view tag) const {
    const std::string b = tablewriter::readFile(file_);
    const std::uint32_t header = TagHeader(tag);
    // The tag header keeps its root at 0 and its key length as a u16 at 12.
    return LeafChain(static_cast<std::uint32_t>(Le(b, header, 4)), static_cast<int>(Le(b, header + 12, 2)));
}

std::vector<std::uint32_t> Cdx::Records(std::uint32_t leaf) const {
    const std::string b = tablewriter::readFile(file_);
    const LeafFields f = FieldsOf(b, leaf);
    std::vector<std::uint32_t> records;
    for (int i = 0; i < f.count; ++i) {
        const std::uint64_t v = Le(b, leaf + 24 + static_cast<std::size_t>(i * f.entryBytes), f.entryBytes);
        // The record number is the entry's low recordBits bits; with 16 such bits the mask is
        // 0xFFFF.
        records.push_back(static_cast<std::uint32_t>(v & ((std::uint64_t{1} << f.recordBits) - 1)));
    }
    return records;
}

// Changes only the count; the packed entries stay as they were.
void Cdx::SetKeyCount(std::uint32_t leaf, std::uint16_t count) { tablewriter::patchBytes(file_, leaf + 2, LeBytes(count, 2)); }

void Cdx::SetRight(std::uint32_t leaf, std::uint32_t right) { tablewriter::patchBytes(file_, leaf + 8, LeBytes(right, 4)); }

void Cdx::SetRecord(std::uint32_t leaf, int i, std::uint32_t recno) {
    const std::string b = tablewriter::readFile(file_);
    const LeafFields f = FieldsOf(b, leaf);
    const std::uint64_t mask = (std::uint64_t{1} << f.recordBits) - 1;
    if (i < 0 || i >= f.count || recno > mask) throw std::invalid_argument("no such key or record number too wide");
    const std::size_t at = leaf + 24 + static_cast<std::size_t>(i * f.entryBytes);
    // The bits above the mask hold the duplicate and trailing counts; they are kept and only the
    // low bits are replaced.
    const std::uint64_t v = (Le(b, at, f.entryBytes) & ~mask) | recno;
    tablewriter::patchBytes(file_, at, LeBytes(v, f.entryBytes));
}

}  // namespace cdxpatch
