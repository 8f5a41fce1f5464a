/*
 * Opens a table file on POSIX. It stats the path and notes the file's identity, then refuses
 * anything that is not a regular file and, for a read-write open, any file without write bits. It
 * then opens the file, locks all of it, and takes the size and identity from the held file. ReadAt
 * uses pread at an absolute offset, so reads never depend on a shared file position.
 */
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

}  // namespace

NativeFile NativeFile::Open(const std::string& path, bool readOnly) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) Fail(path, std::strerror(errno));
    // The identity is noted before the checks below, so a file that is found but refused still
    // counts among FilesMet.
    if (const std::optional<FileId> id = IdOf(path)) NoteFileMet(*id);
    if (!S_ISREG(st.st_mode)) Fail(path, "not a regular file");
    // Root may open any file read-write; a file without write permission
    // bits counts as read-only for everyone, as the read-only attribute does
    // on the system the tables come from.
    if (!readOnly && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        Fail(path, "the file is read-only");
    }
    files::HeldFile file(::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC));
    if (!file.IsOpen()) Fail(path, std::strerror(errno));
    // The lock does not block, so a file held elsewhere fails at once rather than waiting.
    if (!file.LockWhole(readOnly)) Fail(path, "the file is in use by another program");
    // Size and identity come from the held file, not from the earlier stat of the path.
    const std::optional<files::HeldFile::Facts> facts = file.Describe();
    if (!facts) Fail(path, std::strerror(errno));
    return NativeFile(std::move(file), path, facts->size, facts->id);
}

NativeFile::NativeFile(files::HeldFile file, std::string path, std::uint64_t size, FileId id)
    : file_(std::move(file)), path_(std::move(path)), size_(size), id_(id) {}

void NativeFile::ReadAt(std::uint64_t offset, void* dst, std::size_t n) const {
    auto* out = static_cast<char*>(dst);
    // pread may return fewer bytes than asked, so the loop goes on. EINTR is retried, and a return
    // of 0 means the file ended before n bytes were read.
    while (n > 0) {
        const ssize_t got = ::pread(file_.Get(), out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw Error("cannot read " + path_ + ": the file ends early or is unreadable");
        out += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
}

}  // namespace tables::detail
