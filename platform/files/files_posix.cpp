// The payroll file and the letter-case search on POSIX.

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/files/native_io.h"

namespace files {
namespace {

namespace fs = std::filesystem;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// The entry of folder whose name equals name without regard to ASCII letter
// case. When several do, the one first in byte order, so the answer does not
// depend on the order in which the folder lists its entries.
std::optional<std::string> EntryNoCase(const std::string& folder, const std::string& name) {
    std::optional<std::string> found;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualsNoCase(entry, name) && (!found || entry < *found)) found = std::move(entry);
    }
    return found;
}

}  // namespace

std::string ResolveNoCase(const std::string& path) {
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    if (name.empty()) return path;
    const auto entry = EntryNoCase(folder.empty() ? "." : folder, name);
    return entry ? folder + *entry : path;
}

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

namespace native {

// Takes a non-blocking OFD write lock on the whole file before truncating
// it: a file another program holds locked (a source table open in the table
// engine holds the same kind of lock) is refused untouched.
std::optional<Handle> CreateHeld(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return std::nullopt;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // l_start 0 and l_len 0: the whole file, however it grows
    struct stat info {};
    const bool ok = ::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::fstat(fd, &info) == 0 &&
                    (!S_ISREG(info.st_mode) || ::ftruncate(fd, 0) == 0);  // devices have no length
    if (ok) return fd;
    ::close(fd);
    return std::nullopt;
}

std::ptrdiff_t Write(Handle handle, const char* data, std::size_t size) {
    ssize_t n = 0;
    do n = ::write(static_cast<int>(handle), data, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// Not retried: Linux frees the descriptor even when close reports an error.
bool Close(Handle handle) { return ::close(static_cast<int>(handle)) == 0; }

}  // namespace native
}  // namespace files
