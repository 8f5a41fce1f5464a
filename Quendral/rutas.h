#pragma once
// The paths the system forms from the current folder.

#include <string>

namespace quendral {

// The start value of Destino: NominaInicial.txt in the current folder. On
// Windows the current drive, ":\", the current folder and
// "\NominaInicial.txt": at a drive's root, two backslashes before the name.
std::string DestinoPredeterminado();

// The error log: ErrorLog.Htm in the current folder. On Windows "\", the
// current folder of the current drive, "\ErrorLog.Htm": at a drive's root
// the path begins with two backslashes, a network name that never opens, so
// no log is written there.
std::string RutaErrorLog();

}  // namespace quendral
