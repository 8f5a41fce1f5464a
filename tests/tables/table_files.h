#pragma once
// Copies of the engine fixtures in a temporary folder: the engine opens
// tables read-write, and the fixtures in the source tree are read-only.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/tablewriter.h"

namespace tables_test {

// A fresh folder, removed with everything in it at destruction.
class TempDir {
public:
    TempDir();

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    tablewriter::TempDir folder_;
    std::string path_;
};

// Folder of the engine fixtures (tests/data/engine).
std::string FixtureFolder();

// Copies the fixture's .dbf, .cdx and .fpt (those that exist) into folder as
// writable files named as + extension. Returns folder + "/" + as, the path
// the engine opens.
std::string CopyFixture(const std::string& name, const std::string& folder, const std::string& as = "");

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tables_test
