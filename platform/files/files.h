#pragma once
// The file system as the payroll tool uses it: existence test, the payroll
// file (create, write, close), the current folder, and the host's path rules.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// The host's path separator: "\" on Windows, "/" elsewhere.
std::string_view Separator();

// True only for an existing regular file (not a folder). Named after the
// xBase FILE() test; FILE itself is the C stdio type.
bool FileExists(const std::string& path);

// On POSIX: path itself when it exists, else the entry of its folder whose
// name equals the last component without regard to letter case, else path
// unchanged. Windows file names already ignore case.
std::string ResolveNoCase(const std::string& path);

// Creates (truncates) the payroll file, held for exclusive use until FCLOSE.
// Gives a handle of 1 or more, or -1 on failure.
int FCREATE(const std::string& path);
// Appends bytes; false once a write has failed. Writes are batched in a
// buffer of kWriteBuffer bytes per open file.
bool FWRITE(int handle, std::string_view bytes);
// The payroll file is written in 700-byte records; a buffer of 256 KiB sends
// about 374 of them per system call. Smaller writes cost more in system-call
// overhead than the bytes they carry; larger ones gain nothing more.
inline constexpr std::size_t kWriteBuffer = 256 * 1024;
// True once a write to the file has failed (cheap: no system call).
bool WriteFailed(int handle);
// Flushes and closes; false when a write or the close failed.
bool FCLOSE(int handle);

// The current folder, without a trailing separator.
std::string CurrentFolder();

// Test seam: files created from now on fail every write after n bytes
// (std::nullopt restores normal writes).
void FailWritesAfter(std::optional<std::uint64_t> n);

}  // namespace files
