#pragma once
// Text at the edge of the Windows API: the program keeps UTF-8 inside and
// hands UTF-16 to the W functions. Windows builds only.

#include <string>
#include <string_view>

namespace files {

// UTF-16 of a UTF-8 text; ill-formed bytes become U+FFFD.
std::wstring Wide(std::string_view utf8);
// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view utf16);

}  // namespace files
