// The POSIX form of the host-system part of the files adapter: identities,
// held files, the payroll file's checked create, writes, removal, bounded
// reads, the letter-case search and the command line.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/files/held_file.h"
#include "platform/files/native_io.h"
#include "platform/text/ascii.h"

namespace files {
namespace {

FileId IdOfStat(const struct stat& st) {
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Nothing that exists under path and is not a regular file is opened at all:
// opening a device can act on it. What was opened is checked again.
bool NamesSomethingElse(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// The entry of folder whose name equals name without regard to ASCII letter
// case. When several do, the one first in byte order, so the answer does not
// depend on the order in which the folder lists its entries.
std::optional<std::string> EntryNoCase(const std::string& folder, const std::string& name) {
    std::optional<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (platform::text::EqualsNoCase(entry, name) && (!found || entry < *found)) found = std::move(entry);
    }
    return found;
}

}  // namespace

std::string ResolveNoCase(const std::string& path) {
    std::error_code ec;
    if (path.empty() || std::filesystem::exists(path, ec)) return path;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    if (name.empty()) return path;
    const auto entry = EntryNoCase(folder.empty() ? "." : folder, name);
    return entry ? folder + *entry : path;
}

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::optional<FileId> IdOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return IdOfStat(st);
}

// ---- HeldFile

HeldFile::HeldFile(HeldFile&& other) noexcept : file_(std::exchange(other.file_, -1)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = std::exchange(other.file_, -1);
    }
    return *this;
}

HeldFile::~HeldFile() { Close(); }

bool HeldFile::IsOpen() const { return file_ >= 0; }

std::optional<HeldFile::Facts> HeldFile::Describe() const {
    struct stat st {};
    if (::fstat(file_, &st) != 0) return std::nullopt;
    return Facts{IdOfStat(st), static_cast<std::uint64_t>(st.st_size), S_ISREG(st.st_mode)};
}

// An open-file-description lock: owned by this open, not by the process, so
// that a second open of the same file in this process conflicts too.
bool HeldFile::LockWhole(bool shared) {
    struct flock lock {};
    lock.l_type = shared ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;  // l_start 0 and l_len 0: the whole file, however it grows
    return ::fcntl(file_, F_OFD_SETLK, &lock) == 0;
}

// Not retried on EINTR: Linux frees the descriptor anyway.
bool HeldFile::Close() {
    if (file_ < 0) return true;
    return ::close(std::exchange(file_, -1)) == 0;
}

// ---- the payroll file

namespace native {

// Opened without O_TRUNC and without blocking (a FIFO would wait for a
// reader); the truncate comes only after the checks and the lock. O_NONBLOCK
// stays set: it changes nothing for a regular file.
std::optional<HeldFile> CreateExclusive(const std::string& path, std::span<const FileId> refused) {
    if (NamesSomethingElse(path)) return std::nullopt;
    HeldFile file(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.IsOpen() || !Acceptable(file, refused) || !file.LockWhole(false)) return std::nullopt;
    if (::ftruncate(file.Get(), 0) != 0) return std::nullopt;
    return file;
}

std::size_t WriteSome(const HeldFile& file, const char* data, std::size_t size) {
    ssize_t n = 0;
    do n = ::write(file.Get(), data, size);
    while (n < 0 && errno == EINTR);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace native

// ---- bounded reads

std::string ReadStart(const std::string& path, std::size_t limit) {
    const HeldFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const std::optional<HeldFile::Facts> facts = file.IsOpen() ? file.Describe() : std::nullopt;
    if (!facts || !facts->regular) return {};
    std::string bytes(std::min<std::uint64_t>(limit, facts->size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace files
