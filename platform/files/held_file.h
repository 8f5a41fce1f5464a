#pragma once
// A file held open under a whole-file lock, the one way the payroll tool
// holds a file against other users: the payroll file while it is written,
// and the source tables, indexes and memo files while they are read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/files.h"

namespace files {

class HeldFile {
public:
#ifdef _WIN32
    using Native = void*;  // a HANDLE
#else
    using Native = int;    // a file descriptor
#endif

    HeldFile() = default;
    // Takes over an open file; an invalid one (-1 on POSIX) holds nothing.
    explicit HeldFile(Native file) noexcept : file_(file) {}
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile();  // closes, which releases the lock

    bool IsOpen() const;
    Native Get() const { return file_; }

    // What the open holds; none when the system cannot tell.
    struct Facts {
        FileId id;
        std::uint64_t size = 0;
        bool regular = false;  // not a folder, device, FIFO or socket
    };
    std::optional<Facts> Describe() const;

    // Takes a non-blocking lock on the whole file, however it grows, owned by
    // this open: shared for readers, exclusive for a writer. It conflicts
    // with every other open of the file, in this process or another one.
    // False when a conflicting lock is held.
    bool LockWhole(bool shared);
    // Closes now; false when the close reported a failure.
    bool Close();

private:
#ifdef _WIN32
    Native file_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
#else
    Native file_ = -1;
#endif
};

}  // namespace files
