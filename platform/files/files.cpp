#include "platform/files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/ascii.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// One open payroll file. The buffer is allocated once, at create time.
struct OpenFile {
    int fd = -1;
    // Bytes the device accepts before every write fails (test seam); none: no limit.
    std::optional<std::uint64_t> limit;
    std::uint64_t written = 0;
    bool failed = false;
    std::size_t used = 0;
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kWriteBuffer);
};

// Handle h is openFiles[h - 1]; a closed file leaves an empty slot for reuse.
// The payroll tool writes from one thread only.
std::vector<std::unique_ptr<OpenFile>> openFiles;
std::optional<std::uint64_t> failAfter;

// The entry of folder whose name equals name without regard to ASCII letter
// case. When several do, the one first in byte order, so the answer does not
// depend on the order in which the folder lists its entries.
std::optional<std::string> EntryNoCase(const std::string& folder, const std::string& name) {
    std::optional<std::string> found;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (platform::text::EqualsNoCase(entry, name) && (!found || entry < *found)) found = std::move(entry);
    }
    return found;
}

// Opens path for writing, creating it, and takes a non-blocking OFD write lock
// on the whole file before truncating it: a file another program holds locked
// (a source table open in the table engine holds the same kind of lock) is
// refused untouched. Gives the descriptor, or -1.
int OpenLockedAndTruncate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // l_start 0 and l_len 0: the whole file, however it grows
    struct stat info {};
    const bool ok = ::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::fstat(fd, &info) == 0 &&
                    (!S_ISREG(info.st_mode) || ::ftruncate(fd, 0) == 0);  // devices have no length
    if (ok) return fd;
    ::close(fd);
    return -1;
}

int AddOpenFile(std::unique_ptr<OpenFile> file) {
    for (std::size_t i = 0; i < openFiles.size(); ++i) {
        if (!openFiles[i]) {
            openFiles[i] = std::move(file);
            return static_cast<int>(i + 1);
        }
    }
    openFiles.push_back(std::move(file));
    return static_cast<int>(openFiles.size());
}

OpenFile* Find(int handle) {
    if (handle < 1 || static_cast<std::size_t>(handle) > openFiles.size()) return nullptr;
    return openFiles[static_cast<std::size_t>(handle) - 1].get();
}

// How many of size bytes the device takes now: all of them, or under the
// test limit what is left of it.
std::size_t Accepted(const OpenFile& file, std::size_t size) {
    if (!file.limit) return size;
    const std::uint64_t left = *file.limit > file.written ? *file.limit - file.written : 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
}

// Writes all of data, through short writes and interrupted calls. A failure
// is final for the file.
bool WriteAll(OpenFile& file, const char* data, std::size_t size) {
    while (size > 0) {
        const std::size_t chunk = Accepted(file, size);
        ssize_t n = 0;
        if (chunk > 0) {
            do n = ::write(file.fd, data, chunk);
            while (n < 0 && errno == EINTR);
        }
        if (n <= 0) {
            file.failed = true;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        file.written += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool Flush(OpenFile& file) {
    const std::size_t size = file.used;
    file.used = 0;
    return WriteAll(file, file.buffer.get(), size);
}

}  // namespace

std::string_view Separator() {
#ifdef _WIN32
    return "\\";
#else
    return "/";
#endif
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string ResolveNoCase(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    if (name.empty()) return path;
    const auto entry = EntryNoCase(folder.empty() ? "." : folder, name);
    return entry ? folder + *entry : path;
#endif
}

int FCREATE(const std::string& path) {
    const int fd = OpenLockedAndTruncate(path);
    if (fd < 0) return -1;
    auto file = std::make_unique<OpenFile>();
    file->fd = fd;
    file->limit = failAfter;
    return AddOpenFile(std::move(file));
}

bool FWRITE(int handle, std::string_view bytes) {
    OpenFile* file = Find(handle);
    if (!file || file->failed) return false;
    if (bytes.empty()) return true;
    if (bytes.size() > kWriteBuffer - file->used && !Flush(*file)) return false;
    if (bytes.size() >= kWriteBuffer) return WriteAll(*file, bytes.data(), bytes.size());
    std::memcpy(file->buffer.get() + file->used, bytes.data(), bytes.size());
    file->used += bytes.size();
    return true;
}

bool WriteFailed(int handle) {
    const OpenFile* file = Find(handle);
    return !file || file->failed;
}

bool FCLOSE(int handle) {
    OpenFile* file = Find(handle);
    if (!file) return false;
    const bool flushed = !file->failed && Flush(*file);
    const bool closed = ::close(file->fd) == 0;  // not retried: Linux frees the descriptor anyway
    openFiles[static_cast<std::size_t>(handle) - 1].reset();
    return flushed && closed;
}

std::string CurrentFolder() {
    // getcwd gives no trailing separator except for the root itself.
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    return ec ? std::string() : folder.string();
}

void FailWritesAfter(std::optional<std::uint64_t> n) { failAfter = n; }

}  // namespace files
