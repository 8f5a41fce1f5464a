#include "platform/files/files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/files/held_file.h"
#include "platform/files/native_io.h"

#include "platform/text/ascii.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// One open payroll file. The buffer is allocated once, at create time.
struct OpenFile {
    HeldFile file;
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
bool failRemovals = false;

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
        const std::size_t n = chunk > 0 ? native::WriteSome(file.file, data, chunk) : 0;
        if (n == 0) {
            file.failed = true;
            return false;
        }
        data += n;
        size -= n;
        file.written += n;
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

int FCREATE(const std::string& path, std::span<const FileId> refused) {
    std::optional<HeldFile> held = native::CreateExclusive(path, refused);
    if (!held) return -1;
    auto file = std::make_unique<OpenFile>();
    file->file = std::move(*held);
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
    const bool closed = file->file.Close();
    openFiles[static_cast<std::size_t>(handle) - 1].reset();
    return flushed && closed;
}

bool FERASE(const std::string& path) { return !failRemovals && native::Remove(path); }

std::string CurrentFolder() {
    // getcwd gives no trailing separator except for the root itself.
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    return ec ? std::string() : folder.string();
}

void FailWritesAfter(std::optional<std::uint64_t> n) { failAfter = n; }
void FailRemovals(bool fail) { failRemovals = fail; }

}  // namespace files
