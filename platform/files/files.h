#pragma once
// The file system as the payroll tool uses it: existence test, the payroll
// file (create, write, close), the current folder, and the host's path rules.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The host's path separator: "\" on Windows, "/" elsewhere.
std::string_view Separator();

// The host's form of a UTF-8 path, for std::filesystem and the file streams
// (a plain std::string would be read in the Windows ANSI code page).
std::filesystem::path NativePath(std::string_view utf8);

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

// The command line's words as UTF-8, the program's name first. On Windows
// they are read again from the UTF-16 command line: argv holds them in the
// ANSI code page.
std::vector<std::string> Arguments(int argc, char** argv);

#ifdef _WIN32
// The current drive: its letter in upper case ("C"), empty when the current
// folder is not on a drive letter.
std::string CURDRIVE();
// The current folder of the current drive, without the drive and without a
// leading or trailing backslash ("Datos\Nomina"); empty at a drive's root.
std::string CURDIR();
#endif

// Test seam: files created from now on fail every write after n bytes
// (std::nullopt restores normal writes).
void FailWritesAfter(std::optional<std::uint64_t> n);

}  // namespace files
