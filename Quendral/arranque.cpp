/*
 * Runs the program: MAIN applies the settings, installs an error handler that closes the payroll
 * file and every table, and shows the window. Arrancar passes any exception that escapes to
 * ReportarError.
 */
#include "Quendral/arranque.h"

#include "Quendral/TBrisel.h"
#include "Quendral/ajustes.h"
#include "Quendral/errores.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"
#include "platform/window/toolkit.h"

namespace quendral {

void MAIN() {
    Rutina rutina("MAIN");
    AjustesDelProceso();
    TBrisel oBrisel;
    InstalarManejador({
        [&oBrisel] {
            if (oBrisel.nHdl > 0) files::FCLOSE(oBrisel.nHdl);
            oBrisel.nHdl = 0;
            tables::engine().CloseAll();
        },
        [] { return tables::engine().ALIAS(); },
    });
    oBrisel.New();
    // Cleared so that a later report never reaches oBrisel once it is gone.
    InstalarManejador({});
}

int Arrancar(int argc, char** argv) {
    const auto aplicacion =
        window::NewApplication(argc, argv, [](const std::exception& e) { ReportarError(e); });
    try {
        MAIN();
    } catch (const std::exception& e) {
        ReportarError(e);
    }
    tables::engine().DBCLOSEALL();
    return 0;
}

}  // namespace quendral
