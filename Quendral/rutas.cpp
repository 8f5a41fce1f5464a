#include "Quendral/rutas.h"

#include "platform/files/files.h"

namespace quendral {

#ifdef _WIN32

std::string DestinoPredeterminado() { return files::CURDRIVE() + ":\\" + files::CURDIR() + "\\NominaInicial.txt"; }

// At a drive's root the folder part is empty: the log then goes to the
// root itself ("\ErrorLog.Htm"); two leading backslashes would name a
// network share, where no log could be written.
std::string RutaErrorLog() {
    const std::string cCarpeta = files::CURDIR();
    return cCarpeta.empty() ? "\\ErrorLog.Htm" : "\\" + cCarpeta + "\\ErrorLog.Htm";
}

#else

std::string DestinoPredeterminado() { return files::CurrentFolder() + "/NominaInicial.txt"; }

std::string RutaErrorLog() { return files::CurrentFolder() + "/ErrorLog.Htm"; }

#endif

}  // namespace quendral
