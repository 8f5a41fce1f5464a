#include "platform/registry/registry.h"

#include <algorithm>


#ifdef _WIN32
#include <windows.h>
#endif

namespace registry {
namespace {

std::uint32_t LittleEndianNumber(std::string_view bytes) {
    std::uint32_t number = 0;
    for (std::size_t i = std::min<std::size_t>(bytes.size(), 4); i-- > 0;) {
        number = (number << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return number;
}

}  // namespace

std::optional<Value> ValueFromData(std::uint32_t kind, std::string_view data) {
    if (data.empty()) return std::nullopt;
    if (kind == kBinary || kind == kDoubleWord) return Value(LittleEndianNumber(data));
    std::string text(data);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    if (text.empty()) return std::nullopt;
    return Value(std::move(text));
}

#ifdef _WIN32
std::optional<Value> GETREGISTRY(std::string_view key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, std::string(key).c_str(), 0,
                      KEY_QUERY_VALUE | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD kind = 0;
    DWORD size = 0;
    std::string data;
    LSTATUS status = RegQueryValueExA(opened, nullptr, nullptr, &kind, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        data.resize(size);
        status = RegQueryValueExA(opened, nullptr, nullptr, &kind,
                                  reinterpret_cast<BYTE*>(data.data()), &size);
        data.resize(std::min<std::size_t>(size, data.size()));
    }
    RegCloseKey(opened);
    return status == ERROR_SUCCESS ? ValueFromData(kind, data) : std::nullopt;
}
#endif

}  // namespace registry
