#include "Quendral/rutas.h"

#include "platform/files/files.h"

namespace quendral {

#ifdef _WIN32

std::string DestinoPredeterminado() { return files::CURDRIVE() + ":\\" + files::CURDIR() + "\\NominaInicial.txt"; }

std::string RutaErrorLog() { return "\\" + files::CURDIR() + "\\ErrorLog.Htm"; }

#else

std::string DestinoPredeterminado() { return files::CurrentFolder() + "/NominaInicial.txt"; }

std::string RutaErrorLog() { return files::CurrentFolder() + "/ErrorLog.Htm"; }

#endif

}  // namespace quendral
