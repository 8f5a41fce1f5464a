/*
 * Applies the table engine's process settings and records that four-digit years are now on.
 */
#include "Quendral/ajustes.h"

#include "platform/tables/tables.h"

namespace quendral {
namespace {
bool cuatroDigitos = false;
}

void AjustesDelProceso() {
    tables::engine().RDDSETDEFAULT("DBFCDX");
    cuatroDigitos = true;
    tables::engine().SetDeleted(true);
}

bool AnioCuatroDigitos() { return cuatroDigitos; }

}  // namespace quendral
