#pragma once
// Text at the Windows API edge: UTF-8 inside the program, UTF-16 in every
// call to a W function.

#include <string>
#include <string_view>

namespace window {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace window
