#pragma once
// Copies of the engine fixtures in a temporary folder: the engine opens
// tables read-write, and the fixtures in the source tree are read-only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tables_test {

using testing_support::TempDir;

// Folder of the engine fixtures (tests/data/engine).
std::string FixtureFolder();

// Copies the fixture's .dbf, .cdx and .fpt (those that exist) into folder as
// writable files named as + extension. Returns folder/as, the path the
// engine opens.
std::string CopyFixture(const std::string& name, const std::filesystem::path& folder,
                        const std::string& as = "");

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tables_test
