#pragma once
// What files.cpp needs of the host system; files_posix.cpp gives it on
// POSIX, and a Windows form sits beside it. Not part of the adapter's API.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "platform/files/files.h"
#include "platform/files/held_file.h"

namespace files::native {

// The payroll file's open, with every refusal of FCREATE checked on what was
// opened before it is truncated; held under an exclusive lock.
std::optional<HeldFile> CreateExclusive(const std::string& path, std::span<const FileId> refused);
// Writes some of size bytes (retrying interrupted calls); how many were
// written, or 0 on a failure.
std::size_t WriteSome(const HeldFile& file, const char* data, std::size_t size);
bool Remove(const std::string& path);

// Given by files.cpp to the forms above: what an open gave is a regular file
// whose identity is not refused.
bool Acceptable(const HeldFile& file, std::span<const FileId> refused);

}  // namespace files::native
