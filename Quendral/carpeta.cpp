/*
 * Turns the registry's App Paths value into the Dornavi folder: the text before its last separator
 * when it ends in .exe, else empty.
 */
#include "Quendral/carpeta.h"

#include <algorithm>
#include <variant>

#include "Quendral/formato.h"
#include "platform/files/files.h"

namespace quendral {

std::string CarpetaDelPrograma(const std::optional<registry::Value>& valor) {
    const std::string* cTexto = valor ? std::get_if<std::string>(&*valor) : nullptr;
    if (!cTexto || LOWER(RIGHT(*cTexto, 4)) != ".exe") return {};
    // For C:\Dornavi\Dornavi.exe RAT gives 11, so LEFT keeps 10 characters: C:\Dornavi.
    const long nCorte = std::max(RAT("\\", *cTexto), RAT(files::Separator(), *cTexto));
    if (nCorte == 0) return {};
    return TRIM(LEFT(*cTexto, nCorte - 1));
}

std::string CarpetaRegistrada() { return CarpetaDelPrograma(registry::GETREGISTRY(kLlaveDornavi)); }

}  // namespace quendral
