#include "platform/files/files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/files/held_file.h"
#include "platform/files/native_io.h"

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

std::filesystem::path NativePath(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(NativePath(path), ec);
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

bool native::Acceptable(const HeldFile& file, std::span<const FileId> refused) {
    const std::optional<HeldFile::Facts> facts = file.Describe();
    return facts && facts->regular && std::find(refused.begin(), refused.end(), facts->id) == refused.end();
}

bool FERASE(const std::string& path) { return !failRemovals && native::Remove(path); }

std::string CurrentFolder() {
    // The host gives no trailing separator except for the root itself.
    std::error_code ec;
    const std::u8string folder = fs::current_path(ec).u8string();
    return ec ? std::string() : std::string(folder.begin(), folder.end());
}

void FailWritesAfter(std::optional<std::uint64_t> n) { failAfter = n; }
void FailRemovals(bool fail) { failRemovals = fail; }

}  // namespace files
