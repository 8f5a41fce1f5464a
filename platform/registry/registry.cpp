#include "platform/registry/registry.h"

#include <algorithm>

#include "platform/registry/ascii.h"

namespace registry {
namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\";
#else
// A drive path has become a host path by the time the prefill sees it.
constexpr std::string_view kSeparators = "\\/";
#endif

bool EndsInExe(std::string_view text) {
    return ascii::EqualsNoCase(text.substr(text.size() < 4 ? 0 : text.size() - 4), ".exe");
}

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

std::string FolderPrefill(const std::optional<Value>& value) {
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (!text || !EndsInExe(*text)) return {};
    const std::size_t cut = text->find_last_of(kSeparators);
    if (cut == std::string::npos) return {};
    std::string folder = text->substr(0, cut);
    folder.erase(folder.find_last_not_of(' ') + 1);  // all blanks: npos + 1 erases the whole text
    return folder;
}

std::string DornaviFolderPrefill() { return FolderPrefill(GETREGISTRY(kDornaviAppPath)); }

}  // namespace registry
