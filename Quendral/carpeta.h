#pragma once
// The folder prefill: the start text of the Dornavi folder box, taken from
// the registry entry that the Dornavi module's installer leaves in App Paths.

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace quendral {

// The App Paths key of the Dornavi module's program, under HKEY_LOCAL_MACHINE.
inline constexpr std::string_view kLlaveDornavi =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Dornavi.exe";

// The folder of the program that the value names: when the value is a text
// whose last four characters are ".exe" in any letter case (a shorter text is
// compared whole), the part before its last "\" (or the host's separator,
// where a drive path has become a host path), with trailing blanks dropped as
// the text box drops them. A text without a separator, any other text, a
// number or no value give the empty text.
std::string CarpetaDelPrograma(const std::optional<registry::Value>& valor);

// CarpetaDelPrograma of the registry's default value of kLlaveDornavi.
std::string CarpetaRegistrada();

}  // namespace quendral
