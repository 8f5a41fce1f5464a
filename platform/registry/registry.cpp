/*
 * Turns a registry value's kind and stored bytes into a Value; the Windows API reader and the
 * system.reg reader both pass their bytes through ValueFromData.
 */
#include "platform/registry/registry.h"

#include <algorithm>


namespace registry {
namespace {

std::uint32_t LittleEndianNumber(std::string_view bytes) {
    std::uint32_t number = 0;
    // Walks down from the fourth byte so the first byte lands lowest: bytes 0a 01 give 0x010A,
    // which is 266. Any bytes past the fourth are ignored.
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


}  // namespace registry
