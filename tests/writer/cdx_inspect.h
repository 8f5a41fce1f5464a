#pragma once
// A strict reader of compound index files for checking what the writer
// makes: decodes every tag and verifies the structure a FoxPro-compatible
// reader relies on. Any breach throws std::runtime_error naming the tag,
// the page and the rule.

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace writertest {

struct LeafLayout {
    int recBits, dupBits, trailBits, entryBytes;
    auto operator<=>(const LeafLayout&) const = default;
};

inline void PrintTo(const LeafLayout& l, std::ostream* out) {
    *out << l.recBits << "/" << l.dupBits << "/" << l.trailBits << "/" << l.entryBytes;
}

struct InspectedTag {
    std::string name;  // without trailing blanks
    std::uint32_t header = 0;
    std::uint32_t root = 0;
    int keyLength = 0;
    int options = 0;
    bool descending = false;
    std::string keyExpression;
    std::string forExpression;
    int levels = 0;  // 1: the root is a leaf
    std::size_t leaves = 0;
    std::set<LeafLayout> layouts;
    std::vector<std::pair<std::string, std::uint32_t>> entries;  // leaf order
};

// Tags in header-offset order. Keys of the tags named in binaryTags are
// decoded with the fill byte 0x00, the others with 0x20.
std::vector<InspectedTag> inspectCdx(const std::string& file, const std::set<std::string>& binaryTags = {});

}  // namespace writertest
