/*
 * Makes a uniquely named empty folder under the system temporary folder and deletes it, with
 * everything in it, when the object is destroyed or assigned over. The constructor tries random
 * names, and `create_directory` returns false for a name that already exists. A move hands the
 * path over and clears the source, so only one object ever removes a given folder.
 */
#include "tests/support/temp_dir.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string randomName() {
    // The generator is seeded once per process and shared by every later name.
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "quendral-";
    for (int i = 0; i < 12; ++i) name += kDigits[generator() % 16];
    return name;
}

}  // namespace

TempDir::TempDir() {
    const fs::path base = fs::temp_directory_path();
    // After 100 names that already exist, it gives up and throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = base / randomName();
        if (fs::create_directory(candidate)) {
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

TempDir::~TempDir() { remove(); }

TempDir::TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        // The folder this object already owns is removed first, or it would stay behind.
        remove();
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

std::string TempDir::file(std::string_view name) const { return (path_ / name).string(); }

// Tests may leave files or folders without permissions; the owner gets them
// back first so that nothing stays behind.
void TempDir::remove() noexcept {
    // An empty path means the object was moved from or already cleaned up.
    if (path_.empty()) return;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // An iteration error ends the loop early, but `remove_all` below still runs.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ec);
    path_.clear();
}

}  // namespace testing_support
