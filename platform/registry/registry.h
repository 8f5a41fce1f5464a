#pragma once
// One read of the Windows registry: the default value of a key under
// HKEY_LOCAL_MACHINE in the view a 32-bit program sees.
//
// On POSIX the registry is the one of the user's Windows-compatibility prefix,
// where a Dornavi module installed on Linux keeps it: the text file system.reg
// of the prefix folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace registry {

// A value as the reader gives it: a number for a double-word value or a value
// of raw bytes, a text for every other kind.
using Value = std::variant<std::string, std::uint32_t>;

// Value kinds as the registry numbers them.
enum Kind : std::uint32_t {
    kText = 1,            // REG_SZ
    kExpandableText = 2,  // REG_EXPAND_SZ, given unexpanded
    kBinary = 3,          // REG_BINARY
    kDoubleWord = 4,      // REG_DWORD
    kMultiText = 7,       // REG_MULTI_SZ
};

// A value from its kind and stored bytes: a double word or raw bytes give the
// number of their first four bytes, little-endian (fewer bytes: the missing
// high bytes are zero); any other kind gives its bytes as a text with every NUL
// removed. Empty bytes, or a text that is empty once its NULs are gone, give
// no value.
std::optional<Value> ValueFromData(std::uint32_t kind, std::string_view data);

// The default (unnamed) value of HKEY_LOCAL_MACHINE\key, key being a path
// such as "SOFTWARE\Microsoft\...", read in the 32-bit view. No value when the
// key cannot be opened or the value is missing or empty. On POSIX a text that
// names a drive path (C:\...) comes back as the host path it stands for.
std::optional<Value> GETREGISTRY(std::string_view key);

#ifndef _WIN32
// The prefix folder: WINEPREFIX when set, else ~/.wine.
std::string DefaultPrefix();

// GETREGISTRY over the system.reg of the given prefix folder.
std::optional<Value> ReadDefaultValue(const std::string& prefix, std::string_view key);
#endif

}  // namespace registry
