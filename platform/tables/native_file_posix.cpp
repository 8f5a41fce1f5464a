#include "platform/tables/native_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/tables/tables.h"

namespace tables::detail {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw Error("cannot open " + path + ": " + reason);
}

FileId IdOfStat(const struct stat& st) {
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Whole-file lock owned by the open file description: a write lock conflicts
// with every other description of the file, in this process or another one.
bool LockWhole(int fd, bool shared) {
    struct flock lock {};
    lock.l_type = shared ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

class FdGuard {
public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

std::optional<FileId> IdOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return IdOfStat(st);
}

NativeFile NativeFile::Open(const std::string& path, bool readOnly) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) Fail(path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) Fail(path, "not a regular file");
    // Root may open any file read-write; a file without write permission
    // bits counts as read-only for everyone, as the read-only attribute does
    // on the system the tables come from.
    if (!readOnly && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        Fail(path, "the file is read-only");
    }
    FdGuard fd(::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC));
    if (fd.get() < 0) Fail(path, std::strerror(errno));
    if (!LockWhole(fd.get(), readOnly)) Fail(path, "the file is in use by another program");
    if (::fstat(fd.get(), &st) != 0) Fail(path, std::strerror(errno));
    return NativeFile(fd.release(), path, static_cast<std::uint64_t>(st.st_size), IdOfStat(st));
}

NativeFile::NativeFile(int fd, std::string path, std::uint64_t size, FileId id)
    : fd_(fd), path_(std::move(path)), size_(size), id_(id) {}

NativeFile::NativeFile(NativeFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      size_(other.size_),
      id_(other.id_) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        size_ = other.size_;
        id_ = other.id_;
    }
    return *this;
}

NativeFile::~NativeFile() {
    if (fd_ >= 0) ::close(fd_);  // closing the description releases its lock
}

void NativeFile::ReadAt(std::uint64_t offset, void* dst, std::size_t n) const {
    auto* out = static_cast<char*>(dst);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw Error("cannot read " + path_ + ": the file ends early or is unreadable");
        out += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
}

}  // namespace tables::detail
