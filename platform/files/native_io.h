#pragma once
// The host's side of the payroll file: create and hold, write, close. One
// implementation per host (files_posix.cpp, files_win32.cpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace files::native {

// An open file of the host: a descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// Opens path for writing, creating it when missing, held for exclusive use;
// never waits for another holder. A regular file is emptied once it is held;
// anything else (a device) is written as it is. No value when the file
// cannot be opened or is held by someone else: it is then left untouched.
std::optional<Handle> CreateHeld(const std::string& path);

// Writes up to size bytes (size > 0); how many were written, 0 or less on failure.
std::ptrdiff_t Write(Handle handle, const char* data, std::size_t size);

// Closes; false when the host reports that the close failed.
bool Close(Handle handle);

}  // namespace files::native
