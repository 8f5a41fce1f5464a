#pragma once
// What every export-run test starts from: a copy of the sample Dornavi
// folder, another folder for the payroll file, message boxes answered from a
// script, a display without a screen and the main object.

#include <string>

#include "Quendral/TBrisel.h"
#include "platform/window/null_display.h"
#include "tests/support/scripted_boxes.h"
#include "tests/support/tablewriter.h"
#include "tests/support/temp_dir.h"

struct CopiaDeLaMuestra {
    static inline const std::string kMuestra = std::string(QUENDRAL_TEST_DATA) + "/dornavi-sample";

    testing_support::TempDir carpeta = tablewriter::copyFolder(kMuestra);
    testing_support::TempDir otra;
    std::string destino = otra.file("NominaInicial.txt");
    testing_support::ScriptedBoxes cajas;
    window::NullDisplay pantalla;
    quendral::TBrisel brisel;
};
