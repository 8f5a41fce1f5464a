// The export run: what "Generar" does, from the replace question to the end
// message (Procesa, Procesa2, Cerrar).

#include <cstdint>
#include <optional>
#include <string>

#include "Quendral/TBrisel.h"
#include "Quendral/errores.h"
#include "Quendral/formato.h"
#include "Quendral/mensajes.h"
#include "Quendral/registros.h"
#include "Quendral/reloj.h"
#include "Quendral/texto_ventana.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"
#include "platform/window/display.h"

namespace quendral {
namespace {

const std::string kCrLf = "\r\n";

// One run at a time: a start request that arrives while a run is in
// progress (a second click or an Enter handled inside the run's message
// handling, or inside one of its message boxes) is dropped.
bool corridaEnCurso = false;

class MarcaCorrida {
public:
    MarcaCorrida() { corridaEnCurso = true; }
    ~MarcaCorrida() { corridaEnCurso = false; }
    MarcaCorrida(const MarcaCorrida&) = delete;
    MarcaCorrida& operator=(const MarcaCorrida&) = delete;
};

// "1,234 empleados..." : the count text with the word, left-trimmed as a whole.
std::string Cuenta(std::int64_t n, const std::string& palabras) {
    return LTRIM(TRANSFORM(Numero(n), "###,###") + palabras);
}

// Field positions of a history table, looked up once per run. The amount
// field is named from the fortnight at run time ("cnIng" + "007").
struct CamposHistoria {
    int concepto;
    CampoImporte importe;
    int rfc;
};

CamposHistoria Campos(const tables::WorkArea& historia, const std::string& cConcepto,
                      const std::string& cImporte) {
    return {historia.FieldPos(cConcepto), CampoImporte(historia, historia.FieldPos(cImporte)),
            historia.FieldPos("CCRFCEMP")};
}

// One scoped walk of a history table for the employee: every record of the
// scope whose own RFC is the employee's gets Registro03. The scope admits
// every key that begins with the scope key, so a blank RFC, or one that is
// the beginning of another employee's, would otherwise take in amounts of
// other employees. The RFC and the concept are character fields (AbreModulo
// checks their types), whose value is their stored bytes: they are read
// without building a value (cConcepto keeps its storage from record to
// record). An amount whose text gives its cents exactly goes by its cents.
void Importes(TBrisel& o, tables::WorkArea& historia, const std::string& cLlaveRfc,
              const std::string& cRfc, const CamposHistoria& campos) {
    historia.ORDSCOPE(0, cLlaveRfc);
    historia.ORDSCOPE(1, cLlaveRfc);
    std::string cConcepto;
    for (historia.DBGOTOP(); !historia.Eof(); historia.DBSKIP()) {
        if (!IgualExacto(ALLTRIMVista(historia.FieldBytes(campos.rfc)), cRfc)) continue;
        const std::optional<std::int64_t> nCentavos = campos.importe.Centavos(historia);
        if (nCentavos) {
            o.Registro03Centavos(historia.FieldBytes(campos.concepto), *nCentavos);
        } else {
            cConcepto.assign(historia.FieldBytes(campos.concepto));
            o.Registro03(cConcepto, campos.importe.Valor(historia));
        }
    }
}

}  // namespace

bool TBrisel::Procesa() {
    Rutina rutina("TBRISEL:PROCESA");
    if (corridaEnCurso) return true;
    for (const char* control : {"Institucion", "Periodo", "Registros", "Total"}) {
        oWnd->SetText(control, "");
    }
    oWnd->SetValue("Progress", 0);
    oWnd->SetRange("Progress", 0);
    for (const char* control : {"Inicio", "Tiempo", "Faltante", "Final"}) oWnd->SetText(control, "");
    oWnd->SetPage("Tab", 3);

    const std::string cDestino = ALLTRIM(oWnd->Text("Destino"));
    if (files::FileExists(cDestino) &&
        !window::MSGYESNO("¡¡¡ El archivo " + cDestino + " ya existe !!!" + kCrLf +
                              "¿Desea reemplazarlo?",
                          CVERSION)) {
        return false;
    }
    Procesa2(oWnd->Text("Directorio"), cDestino, STRZERO(Numero(oWnd->Number("Clave")), 7));
    return true;
}

bool TBrisel::Procesa2(const std::string& cDirectorio, const std::string& cDestino,
                       const std::string& cClave) {
    Rutina rutina("TBRISEL:PROCESA2");
    MarcaCorrida marca;

    if (!AbreModulo(cDirectorio)) return false;

    // The payroll file never replaces a file that is open as a source table
    // (on POSIX the truncate would go through the table's lock).
    nHdl = tables::engine().HoldsFile(cDestino) ? -1 : files::FCREATE(cDestino);
    if (nHdl < 1) {
        Cerrar();
        window::MSGINFO("¡¡¡ No se pudo crear el archivo " + cDestino + " !!!", CVERSION);
        return false;
    }

    std::string cInstitucion = "(";
    cInstitucion += TRIM(ccCveOrg) + ") " + TRIM(ccNomOrg);
    oWnd->SetText("Institucion", TextoVentana(cInstitucion));
    oWnd->SetText("Periodo",
                  "Quincena " + STRZERO(Numero(nQna), 2) + " del " + STRZERO(Numero(nAxo), 4));
    const std::int64_t nInicio = XSECONDS(true);
    std::int64_t nMostrado = 0;
    oWnd->SetText("Inicio", XHORA(Numero(nInicio), true));
    oWnd->SetText("Tiempo", "00:00:00");
    oWnd->SetText("Faltante", "");
    oWnd->SetText("Final", "");

    oWnd->Show("Detener");
    oWnd->Disable("Analizar");

    // An index found not to match its table ends the run as a failed write.
    bool lEscrito = false;
    std::int64_t nProcesados = 0;
    std::string cFalla = "¡¡¡ No se pudo escribir el archivo " + cDestino + " !!!";
    try {
        lEscrito = files::FWRITE(nHdl, Registro01Texto(cClave, DATE()));

        tables::engine().DBSELECTAREA("QVHISEMP");
        tables::WorkArea& qvhisemp = tables::engine().Area("QVHISEMP");
        tables::WorkArea& qvhising = tables::engine().Area("QVHISING");
        tables::WorkArea& qvhisded = tables::engine().Area("QVHISDED");
        std::int64_t nTotal = 0;
        qvhisemp.DBEVAL([&nTotal] { ++nTotal; });
        oWnd->SetText("Total", Cuenta(nTotal, " empleados."));
        oWnd->SetRange("Progress", nTotal);

        oRegistros.Preparar(qvhisemp, ValoresResidencia(ccCveMun, ccCodPos));
        const std::string cQna = STRZERO(Numero(nQna), 3);
        const CamposHistoria ingresos = Campos(qvhising, "CCCVEING", "cnIng" + cQna);
        const CamposHistoria deducciones = Campos(qvhisded, "CCCVEDES", "cnDes" + cQna);
        const int nRfcEmpleado = qvhisemp.FieldPos("CCRFCEMP");

        // The employee's RFC (a character field, read as its bytes) and scope key
        // keep their storage from one employee to the next.
        std::string cRfc, cLlaveRfc;
        // A close of the window that arrived while "Detener" was being shown is a
        // stop request that this reset must not lose.
        lCancelar = oWnd->Closing();
        qvhisemp.DBGOTOP();
        while (!qvhisemp.Eof() && !lCancelar && lEscrito) {
            lEscrito = files::FWRITE(nHdl, oRegistros.TextoEmpleado(qvhisemp));
            cRfc.assign(ALLTRIMVista(qvhisemp.FieldBytes(nRfcEmpleado)));
            cLlaveRfc.assign(cLlave).append(cRfc);
            Importes(*this, qvhising, cLlaveRfc, cRfc, ingresos);
            Importes(*this, qvhisded, cLlaveRfc, cRfc, deducciones);
            lEscrito = lEscrito && !files::WriteFailed(nHdl);
            qvhisemp.DBSKIP();
            ++nProcesados;

            oWnd->SetText("Registros", Cuenta(nProcesados, " empleados procesados"));
            oWnd->SetValue("Progress", nProcesados);
            const std::int64_t nTranscurrido = XSECONDS() - nInicio;
            if (nTranscurrido != nMostrado) {
                nMostrado = nTranscurrido;
                const Numero nEstimado = INT(Division(
                    Producto(Numero(nTranscurrido), Numero(oWnd->Range("Progress"))), Numero(nProcesados)));
                oWnd->SetText("Tiempo", XHORA(Numero(nTranscurrido)));
                oWnd->SetText("Faltante", XHORA(Numero(nEstimado.entero() - nTranscurrido)));
                oWnd->SetText("Final", XHORA(Numero(nInicio + nEstimado.entero()), true));
            }
            oWnd->PROCESSMESSAGES();
        }
    } catch (const tables::IndexMismatch& e) {
        lEscrito = false;
        cFalla = TextoIndiceNoCorresponde(e.Table());
    }

    const int nArchivo = nHdl;
    const bool lCerrado = nArchivo > 0 && files::FCLOSE(nArchivo);
    nHdl = 0;
    Cerrar();
    oWnd->Enable("Analizar");
    oWnd->Hide("Detener");

    if (!lEscrito || !lCerrado) {
        window::MSGINFO(cFalla + kCrLf + "El archivo quedó incompleto.", CVERSION);
        return false;
    }
    if (lCancelar) {
        oWnd->SetText("Registros",
                      "Proceso cancelado con " + Cuenta(nProcesados, " empleados procesados"));
        oWnd->SetText("Faltante", "");
        oWnd->SetText("Final", "");
        if (!oWnd->Closing()) window::MSGINFO("¡¡¡ Proceso cancelado !!!");
    } else {
        oWnd->SetValue("Progress", oWnd->Range("Progress"));
        oWnd->SetText("Registros", "Proceso terminado.");
        const std::int64_t nTranscurrido = XSECONDS() - nInicio;
        oWnd->SetText("Tiempo", XHORA(Numero(nTranscurrido)));
        oWnd->SetText("Faltante", "00:00:00");
        oWnd->SetText("Final", XHORA(Numero(nInicio + nTranscurrido), true));
        if (!oWnd->Closing()) window::MSGINFO("Proceso terminado.");
    }
    return true;
}

void TBrisel::Cerrar() {
    Rutina rutina("TBRISEL:CERRAR");
    if (nHdl > 0) {
        files::FCLOSE(nHdl);
        nHdl = 0;
    }
    tables::engine().CloseAll();
}

}  // namespace quendral
