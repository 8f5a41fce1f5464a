// The Windows form of the host-system part of the files adapter: identities,
// held files, the payroll file's checked create, writes, removal, bounded
// reads, the current drive and folder, and the command line. Paths are UTF-8
// inside and go to the W functions as UTF-16.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/files/files.h"
#include "platform/files/held_file.h"
#include "platform/files/native_io.h"
#include "platform/files/wide.h"

namespace files {
namespace {

const HeldFile::Native kNoFile = INVALID_HANDLE_VALUE;

FileId IdOfInfo(const BY_HANDLE_FILE_INFORMATION& info) {
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// A name Windows takes for a device, in any folder and with any extension
// ("NUL", "C:\Datos\com1.txt", "\\.\pipe\x"): its full path is in the device
// namespace. Such a name is never opened, since opening a device can act on
// it.
bool NamesADevice(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    return n == 0 || std::wstring_view(full.data(), n).starts_with(L"\\\\.\\");
}

// Nothing that exists under path and is not a plain file is opened for the
// payroll: not a folder, not a device, and not a file with the read-only
// attribute, which Windows refuses to every writer but a compatibility layer
// running as an administrator may not.
bool NamesSomethingElse(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return NamesADevice(path) ||
           (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0);
}

// The current directory as Windows gives it: "C:\Datos\Nomina", "C:\".
std::wstring CurrentDirectory() {
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return folder;
}

bool StartsWithDrive(std::wstring_view folder) { return folder.size() >= 2 && folder[1] == L':'; }

}  // namespace

// The file system ignores letter case itself.
std::string ResolveNoCase(const std::string& path) { return path; }

std::string CURDRIVE() {
    const std::wstring folder = CurrentDirectory();
    if (!StartsWithDrive(folder)) return {};
    const wchar_t letter = folder[0];
    return std::string(1, static_cast<char>(letter >= L'a' && letter <= L'z' ? letter - L'a' + L'A' : letter));
}

std::string CURDIR() {
    const std::wstring current = CurrentDirectory();
    std::wstring_view folder = current;
    if (StartsWithDrive(folder)) folder.remove_prefix(2);
    while (!folder.empty() && folder.front() == L'\\') folder.remove_prefix(1);
    while (!folder.empty() && folder.back() == L'\\') folder.remove_suffix(1);
    return Utf8(folder);
}

std::vector<std::string> Arguments(int, char**) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; words != nullptr && i < count; ++i) arguments.push_back(Utf8(words[i]));
    LocalFree(words);
    return arguments;
}

// Asks for no access to the data, which no share mode refuses: the identity
// of a file held by the table engine can still be taken. Backup semantics
// let a folder be opened too.
std::optional<FileId> IdOf(const std::string& path) {
    const HeldFile file(CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.IsOpen() || !GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
    return IdOfInfo(info);
}

// ---- HeldFile

HeldFile::HeldFile(HeldFile&& other) noexcept : file_(std::exchange(other.file_, kNoFile)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = std::exchange(other.file_, kNoFile);
    }
    return *this;
}

HeldFile::~HeldFile() { Close(); }

bool HeldFile::IsOpen() const { return file_ != kNoFile; }

// A console, a pipe or a device such as NUL is not a file on a disk: not
// regular, and without an identity of its own.
std::optional<HeldFile::Facts> HeldFile::Describe() const {
    if (GetFileType(file_) != FILE_TYPE_DISK) return Facts{};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file_, &info)) return std::nullopt;
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return Facts{IdOfInfo(info), size, (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0};
}

// Every byte a file can have. The share mode of the open already keeps other
// writers out; the lock keeps out, besides, those that opened the file
// before with sharing.
bool HeldFile::LockWhole(bool shared) {
    OVERLAPPED from{};
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
    return LockFileEx(file_, flags, 0, MAXDWORD, MAXDWORD, &from) != 0;
}

// Closing the handle releases its lock.
bool HeldFile::Close() {
    if (!IsOpen()) return true;
    return CloseHandle(std::exchange(file_, kNoFile)) != 0;
}

// ---- the payroll file

namespace native {

// No sharing: while the payroll file is open nobody else can open it, and a
// file open elsewhere (a source table held by the table engine) fails the
// open at once with a sharing violation. OPEN_ALWAYS instead of
// CREATE_ALWAYS, so that nothing is emptied before the handle is known to be
// an accepted file on a disk; without backup semantics a folder is not
// opened at all.
std::optional<HeldFile> CreateExclusive(const std::string& path, std::span<const FileId> refused) {
    if (path.empty()) return std::nullopt;
    const std::wstring wide = Wide(path);
    if (NamesSomethingElse(wide)) return std::nullopt;
    HeldFile file(CreateFileW(wide.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen() || !Acceptable(file, refused) || !file.LockWhole(false)) return std::nullopt;
    if (!SetEndOfFile(file.Get())) return std::nullopt;
    return file;
}

std::size_t WriteSome(const HeldFile& file, const char* data, std::size_t size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    DWORD written = 0;
    if (!WriteFile(file.Get(), data, chunk, &written, nullptr)) return 0;
    return written;
}

bool Remove(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

}  // namespace native

// ---- bounded reads

// Shared with every other user, as a log open in a browser may be.
std::string ReadStart(const std::string& path, std::size_t limit) {
    const std::wstring wide = Wide(path);
    if (path.empty() || NamesADevice(wide)) return {};
    const HeldFile file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::optional<HeldFile::Facts> facts = file.IsOpen() ? file.Describe() : std::nullopt;
    if (!facts || !facts->regular) return {};
    std::string bytes(std::min<std::uint64_t>(limit, facts->size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(file.Get(), bytes.data() + got, want, &n, nullptr) || n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace files
