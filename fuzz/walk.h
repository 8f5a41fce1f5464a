#pragma once
// What the fuzz targets and the damaged-input tests ask of a table through
// the engine's public operations: open it, list its fields and tags, walk it
// in record order and in every tag's order reading every field, walk a few
// scopes, and run the index step again. A damaged table must end this with
// tables::Error; any other exception, a crash or a hang is a fault.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/tables/tables.h"
#include "tests/support/tablewriter.h"

namespace fuzz {

// One fuzz input holds two files: a 4-byte little-endian length n, the n
// bytes of the first file, then the second file. An input too short for its
// length gives what it has to the first file and nothing to the second.
struct FilePair {
    std::string_view first;
    std::string_view second;
};
FilePair SplitPair(const std::uint8_t* data, std::size_t size);

// Opens base (+ ".dbf", and ".cdx" when present) in a new area of engine and
// walks it as described above; extraPrefix, when not empty, is scoped too.
// Closes every area before it returns or raises.
void Exercise(tables::Engine& engine, const std::string& base, std::string_view extraPrefix);

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes.
class Scratch {
public:
    Scratch();

    // The path of name inside the folder, as the engine takes paths.
    std::string Path(std::string_view name) const;
    // Writes name with bytes; empty bytes remove the file instead.
    void Put(std::string_view name, std::string_view bytes) const;

private:
    tablewriter::TempDir temp_;
    std::filesystem::path folder_;
};

}  // namespace fuzz
