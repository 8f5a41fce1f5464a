// GETREGISTRY through the Windows registry API. Texts come from the W
// functions as UTF-16 and are kept as UTF-8.

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/files/wide.h"
#include "platform/registry/registry.h"

namespace registry {
namespace {

bool IsTextKind(DWORD kind) { return kind == REG_SZ || kind == REG_EXPAND_SZ || kind == REG_MULTI_SZ; }

// The stored bytes of a value in the form ValueFromData reads: the UTF-8 of
// a text kind (its UTF-16 code units, NULs included), else the bytes as they are.
std::string Bytes(DWORD kind, const std::string& data) {
    if (!IsTextKind(kind)) return data;
    std::wstring units(data.size() / 2, L'\0');
    data.copy(reinterpret_cast<char*>(units.data()), units.size() * 2);
    return files::Utf8(units);
}

// The default value's kind and bytes; false when it cannot be read.
bool QueryDefault(HKEY key, DWORD& kind, std::string& data) {
    DWORD size = 0;
    if (RegQueryValueExW(key, nullptr, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) return false;
    data.resize(size);
    if (RegQueryValueExW(key, nullptr, nullptr, &kind, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    data.resize(std::min<std::size_t>(size, data.size()));
    return true;
}

}  // namespace

std::optional<Value> GETREGISTRY(std::string_view key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, files::Wide(key).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY,
                      &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD kind = 0;
    std::string data;
    const bool read = QueryDefault(opened, kind, data);
    RegCloseKey(opened);
    return read ? ValueFromData(kind, Bytes(kind, data)) : std::nullopt;
}

}  // namespace registry
