/*
 * Sets up table fixtures that the engine can open read-write. TempDir takes its path from a
 * tablewriter temporary folder. CopyFixture copies whichever of a fixture's .dbf, .cdx and .fpt
 * exist into a folder and makes each copy writable. ReadBytes and WriteBytes move whole files in
 * and out of byte vectors, so tests can patch table bytes.
 */
#include "tests/tables/table_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tables_test {

namespace fs = std::filesystem;

// path_ is declared after folder_, so folder_ is already built when its path is read here.
TempDir::TempDir() : path_(folder_.path().string()) {}

std::string FixtureFolder() { return std::string(QUENDRAL_TEST_DATA) + "/engine"; }

std::string CopyFixture(const std::string& name, const std::string& folder, const std::string& as) {
    const std::string target = folder + "/" + (as.empty() ? name : as);
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
        const fs::path from = FixtureFolder() + "/" + name + ext;
        // A fixture without an index or memo lacks that file, and skipping it lets one call serve
        // every fixture.
        if (!fs::exists(from)) continue;
        const fs::path to = target + ext;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        // The copy gets owner read-write access, because the engine opens tables read-write.
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    }
    return target;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace tables_test
