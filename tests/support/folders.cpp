// Temporary folders and the file edits that turn a fixture into a variant.

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "tests/support/tablewriter.h"

namespace tablewriter {
namespace {

namespace fs = std::filesystem;

std::string randomName() {
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "quendral-";
    for (int i = 0; i < 12; ++i) name += kDigits[generator() % 16];
    return name;
}

}  // namespace

TempDir::TempDir() {
    const fs::path base = fs::temp_directory_path();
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
    if (path_.empty()) return;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code ignored;
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ec);
    path_.clear();
}

TempDir copyFolder(const fs::path& source) {
    TempDir copy;
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = copy.path() / entry.path().filename();
        fs::copy_file(entry.path(), target);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
    return copy;
}

void patchBytes(const fs::path& file, std::uint64_t offset, std::string_view bytes) {
    std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!stream) throw std::runtime_error("cannot open " + file.string());
    stream.seekp(static_cast<std::streamoff>(offset));
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw std::runtime_error("cannot write " + file.string());
}

void truncateFile(const fs::path& file, std::uint64_t size) { fs::resize_file(file, size); }

void removeFile(const fs::path& file) {
    if (!fs::remove(file)) throw std::runtime_error("no file to remove: " + file.string());
}

std::string readFile(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot open " + file.string());
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> readFolder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = readFile(entry.path());
    }
    return files;
}

}  // namespace tablewriter
