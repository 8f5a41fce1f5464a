#pragma once
// Table text is Windows-1252 bytes; the window shows UTF-8.

#include <string>
#include <string_view>

namespace quendral {

// The Windows-1252 text as UTF-8 (the five unassigned bytes stay as the
// C1 control characters of the same number, as Windows decodes them).
std::string TextoVentana(std::string_view cp1252);

}  // namespace quendral
