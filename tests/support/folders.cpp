// Copies of folders, their snapshots, and the file edits that turn a
// fixture into a variant.

#include <fstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tests/support/tablewriter.h"

namespace tablewriter {

namespace fs = std::filesystem;

// Copies only the regular files directly inside source into a new temporary folder; subfolders and
// other entries are skipped. Owner read and write are added to each copy, so that a test can
// patch, truncate or remove it even when the fixture file is read-only.
testing_support::TempDir copyFolder(const fs::path& source) {
    testing_support::TempDir copy;
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = copy.path() / entry.path().filename();
        fs::copy_file(entry.path(), target);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
    return copy;
}

// Maps each regular file's name to its whole contents, top level only, so two snapshots compare
// equal only when the same files hold the same bytes.
FolderSnapshot snapshotFolder(const fs::path& folder) {
    FolderSnapshot snapshot;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        snapshot[entry.path().filename().string()] = readFile(entry.path());
    }
    return snapshot;
}

// Overwrites bytes in place: opening for both reading and writing neither creates nor truncates,
// so a missing file throws.
void patchBytes(const fs::path& file, std::uint64_t offset, std::string_view bytes) {
    std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!stream) throw std::runtime_error("cannot open " + file.string());
    stream.seekp(static_cast<std::streamoff>(offset));
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw std::runtime_error("cannot write " + file.string());
}

#ifdef _WIN32
// MinGW's library refuses sizes beyond what its C runtime takes; Windows
// itself takes any.
void truncateFile(const fs::path& file, std::uint64_t size) {
    // The file is opened without sharing, so this fails while another handle has it open. Moving
    // the file pointer to size and calling SetEndOfFile makes that the new end, which can shorten
    // or lengthen the file.
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool done = handle != INVALID_HANDLE_VALUE && SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) &&
                      SetEndOfFile(handle);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (!done) throw std::runtime_error("cannot set the size of " + file.string());
}
#else
void truncateFile(const fs::path& file, std::uint64_t size) { fs::resize_file(file, size); }
#endif

void removeFile(const fs::path& file) {
    // fs::remove returns false when nothing was there, and that throws here.
    if (!fs::remove(file)) throw std::runtime_error("no file to remove: " + file.string());
}

std::string readFile(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot open " + file.string());
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

}  // namespace tablewriter
