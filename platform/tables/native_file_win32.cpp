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

}  // namespace

// Exclusive use is the share mode: none for a read-write open, readers only
// for a read-only one; a second open, here or in another program, fails with
// a sharing violation. The lock taken besides refuses those that opened the
// file earlier with sharing.
NativeFile NativeFile::Open(const std::string& path, bool readOnly) {
    const std::wstring wide = files::Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) Fail(path, Reason(GetLastError()));
    if (const std::optional<FileId> id = IdOf(path)) NoteFileMet(*id);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) Fail(path, "not a regular file");
    if (!readOnly && (attributes & FILE_ATTRIBUTE_READONLY)) Fail(path, "the file is read-only");
    files::HeldFile file(CreateFileW(wide.c_str(), readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                                     readOnly ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
    if (!file.IsOpen()) Fail(path, Reason(GetLastError()));
    const std::optional<files::HeldFile::Facts> facts = file.Describe();
    if (!facts) Fail(path, Reason(GetLastError()));
    if (!facts->regular) Fail(path, "not a regular file");
    if (!file.LockWhole(readOnly)) Fail(path, "the file is in use by another program");
    return NativeFile(std::move(file), path, facts->size, facts->id);
}

NativeFile::NativeFile(files::HeldFile file, std::string path, std::uint64_t size, FileId id)
    : file_(std::move(file)), path_(std::move(path)), size_(size), id_(id) {}

// One handle per file, positioned before each read: under Wine a read at an
// OVERLAPPED offset costs several times a seek followed by a plain read.
void NativeFile::ReadAt(std::uint64_t offset, void* dst, std::size_t n) const {
    auto* out = static_cast<char*>(dst);
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    const bool placed = n == 0 || SetFilePointerEx(file_.Get(), position, nullptr, FILE_BEGIN);
    while (placed && n > 0) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
        if (!ReadFile(file_.Get(), out, want, &got, nullptr) || got == 0) break;
        out += got;
        n -= got;
    }
    if (n > 0) throw Error("cannot read " + path_ + ": the file ends early or is unreadable");
}

}  // namespace tables::detail
