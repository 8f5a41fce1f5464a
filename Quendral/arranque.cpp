#include "Quendral/arranque.h"

#include "Quendral/TBrisel.h"
#include "Quendral/ajustes.h"
#include "Quendral/errores.h"
#include "platform/tables/tables.h"
#include "platform/window/qt_application.h"
#include "platform/window/qt_dialogs.h"

namespace quendral {

void MAIN() {
    Rutina rutina("MAIN");
    AjustesDelProceso();
    TBrisel oBrisel;
    oBrisel.New();
}

int Arrancar(int argc, char** argv) {
    // Only the program's name reaches the toolkit: no word of the command
    // line changes what the program does.
    int argcToolkit = argc > 0 ? 1 : 0;
    window::Application aplicacion(argcToolkit, argv,
                                   [](const std::exception& e) { ReportarError(e); });
    window::QtDialogs dialogos;
    try {
        MAIN();
    } catch (const std::exception& e) {
        ReportarError(e);
    }
    tables::engine().DBCLOSEALL();
    return 0;
}

}  // namespace quendral
