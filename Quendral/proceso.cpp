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
#include "platform/window/raised.h"

namespace quendral {
namespace {

const std::string kCrLf = "\r\n";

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


// ---- the steps of the run

// The values of one run; they die with it.
struct Corrida {
    std::int64_t nInicio = 0;      // the run clock at the start, reset there
    std::int64_t nMostrado = 0;    // the elapsed seconds whose texts are shown
    std::int64_t nProcesados = 0;  // employees written completely
};

// The fields the employee loop reads, looked up once per run, and the
// employee's RFC (a character field, read as its bytes) and scope key, which
// keep their storage from one employee to the next.
struct Lectura {
    tables::WorkArea& qvhisemp;
    tables::WorkArea& qvhising;
    tables::WorkArea& qvhisded;
    CamposHistoria ingresos;
    CamposHistoria deducciones;
    int nRfcEmpleado;
    std::string cRfc;
    std::string cLlaveRfc;
};

std::string TextoNoEscrito(const std::string& cDestino) {
    return "¡¡¡ No se pudo escribir el archivo " + cDestino + " !!!";
}

// Closes the payroll file, which the error report then no longer has to
// discard; false when a write or the close failed.
bool CierraArchivo(TBrisel& o) {
    SinArchivoEnCurso();
    const bool lCerrado = files::FCLOSE(o.nHdl);
    o.nHdl = 0;
    return lCerrado;
}

// The create, refused for every file of the Dornavi folder that the checks
// opened or tested (the module's tables with their indexes and memo files,
// and its executable), whatever name reaches it. Until it is closed the
// payroll file is handed to the error report, which removes it should a
// run-time error end the program.
bool CreaArchivo(TBrisel& o, const std::string& cDestino) {
    o.nHdl = files::FCREATE(cDestino, o.aArchivosModulo);
    if (o.nHdl < 1) {
        o.Cerrar();
        window::MSGINFO("¡¡¡ No se pudo crear el archivo " + cDestino + " !!!", o.CVERSION);
        return false;
    }
    ArchivoEnCurso(o.nHdl, cDestino);
    return true;
}

// The institution, the period and the start time; "Detener" shown and
// "Generar" disabled.
Corrida PantallaInicial(TBrisel& o) {
    std::string cInstitucion = "(";
    cInstitucion += TRIM(o.ccCveOrg) + ") " + TRIM(o.ccNomOrg);
    o.oWnd->SetText("Institucion", TextoVentana(cInstitucion));
    o.oWnd->SetText("Periodo", "Quincena " + STRZERO(Numero(o.nQna), 2) + " del " +
                                   STRZERO(Numero(o.nAxo), 4));
    Corrida corrida;
    corrida.nInicio = XSECONDS(true);
    o.oWnd->SetText("Inicio", XHORA(Numero(corrida.nInicio), true));
    o.oWnd->SetText("Tiempo", "00:00:00");
    o.oWnd->SetText("Faltante", "");
    o.oWnd->SetText("Final", "");
    o.oWnd->Show("Detener");
    o.oWnd->Disable("Analizar");
    return corrida;
}

// The count of QVHISEMP's visible records becomes the total and the meter's range.
void CuentaEmpleados(TBrisel& o, tables::WorkArea& qvhisemp) {
    std::int64_t nTotal = 0;
    qvhisemp.DBEVAL([&nTotal] { ++nTotal; });
    o.oWnd->SetText("Total", Cuenta(nTotal, " empleados."));
    o.oWnd->SetRange("Progress", nTotal);
}

Lectura PreparaLectura(TBrisel& o) {
    tables::engine().DBSELECTAREA("QVHISEMP");
    tables::WorkArea& qvhisemp = tables::engine().Area("QVHISEMP");
    tables::WorkArea& qvhising = tables::engine().Area("QVHISING");
    tables::WorkArea& qvhisded = tables::engine().Area("QVHISDED");
    CuentaEmpleados(o, qvhisemp);
    o.oRegistros.Preparar(qvhisemp, ValoresResidencia(o.ccCveMun, o.ccCodPos));
    const std::string cQna = STRZERO(Numero(o.nQna), 3);
    return Lectura{qvhisemp,
                   qvhising,
                   qvhisded,
                   Campos(qvhising, "CCCVEING", "cnIng" + cQna),
                   Campos(qvhisded, "CCCVEDES", "cnDes" + cQna),
                   qvhisemp.FieldPos("CCRFCEMP"),
                   {},
                   {}};
}

// The current employee's record and amount records, then the next employee;
// false when a write failed.
bool UnEmpleado(TBrisel& o, Lectura& l) {
    bool lEscrito = files::FWRITE(o.nHdl, o.oRegistros.TextoEmpleado(l.qvhisemp));
    l.cRfc.assign(ALLTRIMVista(l.qvhisemp.FieldBytes(l.nRfcEmpleado)));
    l.cLlaveRfc.assign(o.cLlave).append(l.cRfc);
    Importes(o, l.qvhising, l.cLlaveRfc, l.cRfc, l.ingresos);
    Importes(o, l.qvhisded, l.cLlaveRfc, l.cRfc, l.deducciones);
    lEscrito = lEscrito && !files::WriteFailed(o.nHdl);
    l.qvhisemp.DBSKIP();
    return lEscrito;
}

// The count and the meter after every employee; the three time texts only
// when the elapsed whole seconds change. The estimate of the whole run is
// the integer part of elapsed x total / processed, in the exact arithmetic
// of Numero.
void Avance(TBrisel& o, Corrida& c) {
    o.oWnd->SetText("Registros", Cuenta(c.nProcesados, " empleados procesados"));
    o.oWnd->SetValue("Progress", c.nProcesados);
    const std::int64_t nTranscurrido = XSECONDS() - c.nInicio;
    if (nTranscurrido == c.nMostrado) return;
    c.nMostrado = nTranscurrido;
    const Numero nEstimado = INT(Division(
        Producto(Numero(nTranscurrido), Numero(o.oWnd->Range("Progress"))), Numero(c.nProcesados)));
    o.oWnd->SetText("Tiempo", XHORA(Numero(nTranscurrido)));
    o.oWnd->SetText("Faltante", XHORA(Numero(nEstimado.entero() - nTranscurrido)));
    o.oWnd->SetText("Final", XHORA(Numero(c.nInicio + nEstimado.entero()), true));
}

// The header, the count and the employee loop, until the last employee, a
// stop request or a failed write; false on a failed write.
bool EscribeEmpleados(TBrisel& o, Corrida& c, const std::string& cClave) {
    bool lEscrito = files::FWRITE(o.nHdl, Registro01Texto(cClave, DATE()));
    Lectura lectura = PreparaLectura(o);
    // A close of the window that arrived while "Detener" was being shown is a
    // stop request that this reset must not lose.
    o.lCancelar = o.oWnd->Closing();
    lectura.qvhisemp.DBGOTOP();
    while (!lectura.qvhisemp.Eof() && !o.lCancelar && lEscrito) {
        lEscrito = UnEmpleado(o, lectura);
        ++c.nProcesados;
        Avance(o, c);
        o.oWnd->PROCESSMESSAGES();
    }
    return lEscrito;
}

// Writes the file; the first line of the failure message, none when the run
// ended (finished or stopped). An index that turns out not to match its table
// stops the run as a failed write does.
std::optional<std::string> EscribeArchivo(TBrisel& o, Corrida& c, const std::string& cClave,
                                          const std::string& cDestino) {
    try {
        if (EscribeEmpleados(o, c, cClave)) return std::nullopt;
        return TextoNoEscrito(cDestino);
    } catch (const tables::IndexMismatch& e) {
        return TextoIndiceNoCorresponde(e.Table());
    }
}

// A failed run leaves no incomplete payroll file: it is removed, and the
// message says whether that worked.
void DescartaArchivo(TBrisel& o, const std::string& cFalla, const std::string& cDestino) {
    const std::string cSuerte =
        files::FERASE(cDestino) ? "El archivo incompleto se eliminó." : "El archivo quedó incompleto.";
    window::MSGINFO(cFalla + kCrLf + cSuerte, o.CVERSION);
}

void PantallaCancelada(TBrisel& o, const Corrida& c) {
    o.oWnd->SetText("Registros",
                    "Proceso cancelado con " + Cuenta(c.nProcesados, " empleados procesados"));
    o.oWnd->SetText("Faltante", "");
    o.oWnd->SetText("Final", "");
    if (!o.oWnd->Closing()) window::MSGINFO("¡¡¡ Proceso cancelado !!!");
}

void PantallaTerminada(TBrisel& o, const Corrida& c) {
    o.oWnd->SetValue("Progress", o.oWnd->Range("Progress"));
    o.oWnd->SetText("Registros", "Proceso terminado.");
    const std::int64_t nTranscurrido = XSECONDS() - c.nInicio;
    o.oWnd->SetText("Tiempo", XHORA(Numero(nTranscurrido)));
    o.oWnd->SetText("Faltante", "00:00:00");
    o.oWnd->SetText("Final", XHORA(Numero(c.nInicio + nTranscurrido), true));
    if (!o.oWnd->Closing()) window::MSGINFO("Proceso terminado.");
}

}  // namespace

bool TBrisel::Procesa() {
    Rutina rutina("TBRISEL:PROCESA");
    if (lCorriendo) return true;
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
    const window::Raised marca(lCorriendo);  // the run in progress, until Procesa2 returns

    if (!AbreModulo(cDirectorio)) return false;
    if (!CreaArchivo(*this, cDestino)) return false;
    Corrida corrida = PantallaInicial(*this);
    std::optional<std::string> cFalla = EscribeArchivo(*this, corrida, cClave, cDestino);
    if (!CierraArchivo(*this) && !cFalla) cFalla = TextoNoEscrito(cDestino);
    Cerrar();
    oWnd->Enable("Analizar");
    oWnd->Hide("Detener");

    if (cFalla) {
        DescartaArchivo(*this, *cFalla, cDestino);
        return false;
    }
    if (lCancelar) {
        PantallaCancelada(*this, corrida);
    } else {
        PantallaTerminada(*this, corrida);
    }
    return true;
}

void TBrisel::Cerrar() {
    Rutina rutina("TBRISEL:CERRAR");
    if (nHdl > 0) CierraArchivo(*this);
    tables::engine().CloseAllAndSelectAreaOne();
}

}  // namespace quendral
