#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/files/wide.h"
#include "platform/tables/native_file.h"
#include "platform/tables/tables.h"

namespace tables::detail {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw Error("cannot open " + path + ": " + reason);
}

std::string Reason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "no such file";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "the file is in use by another program";
        case ERROR_ACCESS_DENIED: return "access denied";
        default: return "Windows error " + std::to_string(error);
    }
}

FileId IdOfInfo(const BY_HANDLE_FILE_INFORMATION& info) {
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

class HandleGuard {
public:
    explicit HandleGuard(HANDLE handle) : handle_(handle) {}
    ~HandleGuard() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

}  // namespace

// Asks for no access at all, which no share mode refuses: the identity of a
// table held by the engine can still be taken.
std::optional<FileId> IdOf(const std::string& path) {
    HandleGuard file(CreateFileW(files::Wide(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.get() == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return IdOfInfo(info);
}

NativeFile NativeFile::Open(const std::string& path, bool readOnly) {
    const std::wstring wide = files::Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) Fail(path, Reason(GetLastError()));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) Fail(path, "not a regular file");
    if (!readOnly && (attributes & FILE_ATTRIBUTE_READONLY)) Fail(path, "the file is read-only");
    HandleGuard file(CreateFileW(wide.c_str(), readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                                 readOnly ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) Fail(path, Reason(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK) Fail(path, "not a regular file");
    if (!GetFileInformationByHandle(file.get(), &info)) Fail(path, Reason(GetLastError()));
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return NativeFile(file.release(), path, size, IdOfInfo(info));
}

NativeFile::NativeFile(Handle fd, std::string path, std::uint64_t size, FileId id)
    : fd_(fd), path_(std::move(path)), size_(size), id_(id) {}

NativeFile::NativeFile(NativeFile&& other) noexcept
    : fd_(std::exchange(other.fd_, INVALID_HANDLE_VALUE)),
      path_(std::move(other.path_)),
      size_(other.size_),
      id_(other.id_) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        if (fd_ != INVALID_HANDLE_VALUE) CloseHandle(fd_);
        fd_ = std::exchange(other.fd_, INVALID_HANDLE_VALUE);
        path_ = std::move(other.path_);
        size_ = other.size_;
        id_ = other.id_;
    }
    return *this;
}

NativeFile::~NativeFile() {
    if (fd_ != INVALID_HANDLE_VALUE) CloseHandle(fd_);
}

// One handle per file, positioned before each read: under Wine a read at an
// OVERLAPPED offset costs several times a seek followed by a plain read.
void NativeFile::ReadAt(std::uint64_t offset, void* dst, std::size_t n) const {
    auto* out = static_cast<char*>(dst);
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    const bool placed = n == 0 || SetFilePointerEx(fd_, position, nullptr, FILE_BEGIN);
    while (placed && n > 0) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
        if (!ReadFile(fd_, out, want, &got, nullptr) || got == 0) break;
        out += got;
        n -= got;
    }
    if (n > 0) throw Error("cannot read " + path_ + ": the file ends early or is unreadable");
}

}  // namespace tables::detail
