#pragma once
// Name handling shared by the engine: aliases, field and tag names compare
// without regard to ASCII letter case, as on the system the tables come from.

#include <string>
#include <string_view>

#include "platform/text/ascii.h"

namespace tables::detail {

using platform::text::EqualsNoCase;

inline std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = platform::text::UpperAscii(c);
    return out;
}

inline std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace tables::detail
