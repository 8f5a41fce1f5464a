#pragma once
// The main object of the payroll file generator: its data and its methods.
// Exactly one instance exists, made by MAIN; all of it is public because the
// window's actions read and write it directly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Quendral/formato.h"
#include "Quendral/registros.h"
#include "platform/files/files.h"
#include "platform/window/display.h"

namespace quendral {

class TBrisel {
public:
    // Organisation and period, read from the source tables by AbreModulo.
    std::string ccCveOrg;   // organisation key exactly as stored (trailing blanks kept)
    std::string ccNomOrg;   // organisation name exactly as stored
    std::string cLlave;     // scope prefix of the histories: trimmed key + trimmed year
    std::int64_t nQna = 0;  // processing fortnight, 1..24 once accepted
    std::int64_t nAxo = 0;  // processing year, 2009 or later once accepted

    // Residence defaults written for every employee.
    std::string ccCveMun;   // "15" + municipality as 3 digits
    std::string ccCodPos;   // postal code as 5 digits

    bool lCenso = false;    // census data used: always false once AbreModulo succeeds
    int nHdl = 0;           // payroll file handle; below 1 after a failed create, 0 once closed
    window::Display* oWnd = nullptr;  // the main window, reached by control names
    bool lCancelar = false; // stop request of the export run
    // One run at a time: a start request that arrives while a run is in
    // progress (a second click or an Enter handled inside the run's message
    // handling, or inside one of its message boxes) is dropped.
    bool lCorriendo = false;

    // The files of the Dornavi folder that AbreModulo opened or tested (the
    // tables, their indexes and memo files, trubek.exe), by identity: the
    // payroll file never replaces one of them.
    std::vector<files::FileId> aArchivosModulo;

    // Record writing state of the current run: QVHISEMP's field positions and
    // the person key that Registro03 writes (registros.h).
    RegistrosCorrida oRegistros;

    // The title text (window title, titles of the system's own messages).
    const std::string CVERSION = "Generador de Nómina Inicial 1.0";

    // Builds the main window and runs it until it is destroyed.
    void New();
    void SeleccionarDirectorio();
    void SeleccionarArchivo();
    // The action of "Generar": false when the user declines to replace the file.
    bool Procesa();
    // The run itself: false when it did not start, true when it ended.
    bool Procesa2(const std::string& cDirectorio, const std::string& cDestino,
                  const std::string& cClave);
    // Checks the Dornavi folder and opens its six tables.
    bool AbreModulo(std::string cDirectorio);
    // Writes one amount record for an amount above zero; always true.
    bool Registro03(const std::string& cConcepto, const Numero& nImporte);
    // The same for an amount read exactly in whole cents (CampoImporte).
    bool Registro03Centavos(std::string_view cConcepto, std::int64_t nCentavos);
    // Closes the payroll file and every open table.
    void Cerrar();
};

}  // namespace quendral
