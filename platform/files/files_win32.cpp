// The payroll file, the current drive and folder on Windows. Paths are UTF-8
// inside and go to the W functions as UTF-16.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <limits>

#include "platform/files/files.h"
#include "platform/files/native_io.h"
#include "platform/files/wide.h"

namespace files {
namespace {

HANDLE AsHandle(native::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// A file on a disk, as opposed to a console, a pipe or a device such as NUL.
bool IsDiskFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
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

namespace native {

// No sharing: while the payroll file is open nobody else can open it, and a
// file open elsewhere (a source table held by the table engine) fails the
// open at once with a sharing violation. OPEN_ALWAYS instead of
// CREATE_ALWAYS, so that nothing is emptied before the handle is known to be
// a file on a disk. The read-only attribute is tested first: Windows refuses
// such a file to every writer, but a compatibility layer running as an
// administrator may not.
std::optional<Handle> CreateHeld(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return std::nullopt;
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    if (!IsDiskFile(file) || SetEndOfFile(file)) return reinterpret_cast<Handle>(file);
    CloseHandle(file);
    return std::nullopt;
}

std::ptrdiff_t Write(Handle handle, const char* data, std::size_t size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle), data, chunk, &written, nullptr)) return -1;
    return static_cast<std::ptrdiff_t>(written);
}

bool Close(Handle handle) { return CloseHandle(AsHandle(handle)) != 0; }

}  // namespace native
}  // namespace files
