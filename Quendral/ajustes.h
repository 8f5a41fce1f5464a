#pragma once
// The process-wide settings that all table work relies on, made by MAIN
// before anything else of the system runs.

namespace quendral {

// Default driver DBFCDX; date text dd/mm/yy, then four-digit years on
// (dd/mm/yyyy); deleted records hidden.
void AjustesDelProceso();

// Whether four-digit years are on (the date text of the error log).
bool AnioCuatroDigitos();

}  // namespace quendral
