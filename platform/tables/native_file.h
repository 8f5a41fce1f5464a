#pragma once
// A table, index or memo file held open for exclusive use. The engine only
// reads, but it opens read-write, as the module that owns the files expects
// of an exclusive user: a file marked read-only, or held by anyone else,
// cannot be opened.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tables::detail {

// Identity of a file on its device: device and inode number on POSIX, the
// volume serial number and the file index on Windows.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

// Identity of the file at path, none when it cannot be found.
std::optional<FileId> IdOf(const std::string& path);

class NativeFile {
public:
    // Opens an existing regular file read-write for exclusive use: on POSIX
    // under a non-blocking write lock on all of it (an open-file-description
    // lock, which also conflicts with a second open in this process), on
    // Windows with no sharing. Raises Error when the file is missing, is
    // read-only (no write permission bit; the read-only attribute), cannot be
    // opened read-write, or is held by another open. With readOnly the file
    // is opened for reading, shared with other readers only.
    static NativeFile Open(const std::string& path, bool readOnly);

    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;
    ~NativeFile();

    const std::string& Path() const { return path_; }
    // Size at open time; the lock keeps cooperating writers away.
    std::uint64_t Size() const { return size_; }
    FileId Id() const { return id_; }

    // Reads exactly n bytes at offset; raises Error on a short read.
    void ReadAt(std::uint64_t offset, void* dst, std::size_t n) const;

private:
#ifdef _WIN32
    using Handle = void*;  // a HANDLE
#else
    using Handle = int;  // a descriptor
#endif
    NativeFile(Handle fd, std::string path, std::uint64_t size, FileId id);

    Handle fd_;
    std::string path_;
    std::uint64_t size_ = 0;
    FileId id_;
};

}  // namespace tables::detail
