// AbreModulo: the checks with which every export run begins. The Dornavi
// folder must hold the module's executable and its source tables; QVCATORG
// and QVDATINS give the organisation and residence values and are closed
// again, QVHISEMP gives the period and stays open with QVHISING and QVHISDED
// for the run. Every failure is shown (titled with CVERSION) and leaves no
// source table open; a failure with QVCENSO is shown and does not count.

#include <cmath>

#include "Quendral/TBrisel.h"
#include "Quendral/abredbf.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"

namespace quendral {
namespace {

tables::Engine& Db() { return tables::engine(); }

// The folder text gets the host's separator unless it already ends in one
// (or, on Windows, in a drive colon) or is empty; blanks stay where typed.
std::string ConSeparador(const std::string& cDirectorio) {
    const std::string cUltimo = RIGHT(cDirectorio, 1);
    bool lTermina = IgualExacto(cUltimo, files::Separator());
#ifdef _WIN32
    lTermina = lTermina || IgualExacto(cUltimo, ":");
#endif
    if (lTermina || EMPTY(cDirectorio)) return cDirectorio;
    return cDirectorio + std::string(files::Separator());
}

std::string Texto(std::string_view cCampo) { return Db().Current().Field(cCampo).text; }

// The fortnight and the year are kept as the whole numbers that STRZERO
// writes for them; the tests look at the number as read.
std::int64_t Entero(const Numero& n) {
    return n.esEntero() ? n.entero() : static_cast<std::int64_t>(std::llround(n.flotante()));
}

bool QuincenaValida(const Numero& nQna, const std::string& cQnaPro) {
    const double n = nQna.comoDouble();
    return n >= 1 && n <= 24 && IgualNoExacto(cQnaPro, STRZERO(nQna, 2));
}

const ListaCampos& CamposCatOrg() {
    static const ListaCampos a = {{"CCNOMORG", "C"}, {"CCCVEORG", "C"}, {"CCCVEMUN", "C"}};
    return a;
}

const ListaCampos& CamposDatIns() {
    static const ListaCampos a = {{"CCCODPOS", "C"}};
    return a;
}

const ListaCampos& CamposHisEmp() {
    static const ListaCampos a = {
        {"CNANOPRO", "C"}, {"CNQNAPRO", "C"}, {"CCRFCEMP", "C"}, {"CCCVEEMP", "C"},
        {"CCCVECUR", "C"}, {"CCNOMBRE", "C"}, {"CCAPEPAT", "C"}, {"CCAPEMAT", "C"},
        {"CCCVESEX", "C"}, {"CDFECNAC", "D"}, {"CCCVEEDO", "C"}, {"CCCATEMP", "C"},
        {"CCBASESN", "C"}, {"CCSINSON", "C"}, {"CDFECING", "D"}, {"CCSTABAJ", "C"}};
    return a;
}

// QVHISING and QVHISDED: the amount field is the one of the processing
// fortnight, "CNING007" / "CNDES007" in fortnight 7.
ListaCampos CamposHistoria(const std::string& cConcepto, const std::string& cImporte,
                           std::int64_t nQna) {
    return {{"CCANOPRO", "C"},
            {"CCRFCEMP", "C"},
            {cConcepto, "C"},
            {cImporte + STRZERO(Numero(static_cast<long long>(nQna)), 3), "N"}};
}

const ListaCampos& CamposCenso() {
    static const ListaCampos a = {{"CCRFCEMP", "C"}, {"CCEDOCIV", "C"}, {"CCMUNRES", "C"},
                                  {"CCCODPOS", "C"}, {"CCEDORES", "C"}, {"CCEMAIL", "C"},
                                  {"CCCVEGEM", "C"}};
    return a;
}

}  // namespace

bool TBrisel::AbreModulo(std::string cDirectorio) {
    // Every failure after the first table: close everything, then tell.
    const auto Falla = [this](const std::string& cMensaje) {
        Db().CloseAllAndSelectAreaOne();
        window::MSGINFO(cMensaje, CVERSION);
        return false;
    };
    // A missing tag would leave the table in record order: the run would
    // visit the employees, or read their amounts, in the wrong order.
    const auto OrdenPor = [](const std::string& cTag) {
        tables::WorkArea& area = Db().Current();
        area.ORDSETFOCUS(cTag);
        return area.HasTag(cTag);
    };
    const auto SinEtiqueta = [&Falla](const std::string& cTabla, const std::string& cTag) {
        return Falla("El índice del archivo " + cTabla + " no tiene la etiqueta " + cTag + ".");
    };

    const std::string T = ConSeparador(cDirectorio);
    aArchivosModulo.clear();
    tables::ForgetFilesMet();

    const std::string cTrubek = files::ResolveNoCase(T + "trubek.exe");
    if (!files::FileExists(cTrubek)) {
        window::MSGINFO(
            "No se localiza el Módulo de Dornavi.\r\nNo se encuentra el archivo ejecutable "
            "trubek.exe",
            CVERSION);
        return false;
    }

    if (!ABREDBF(T, "QVCATORG", CamposCatOrg())) return false;
    Db().Current().DBGOTOP();
    if (Db().Current().Eof()) return Falla("El archivo QVCATORG no contiene registros.");
    if (EMPTY(Texto("CCCVEORG")) || EMPTY(Texto("CCNOMORG"))) {
        return Falla("Los campos de identificación están vacíos.");
    }
    ccCveOrg = Texto("CCCVEORG");
    ccNomOrg = Texto("CCNOMORG");
    ccCveMun = "15" + STRZERO(VAL(Texto("CCCVEMUN")), 3);
    Db().CloseAllAndSelectAreaOne();

    if (!ABREDBF(T, "QVDATINS", CamposDatIns(), true)) return false;
    Db().Current().DBGOTOP();
    if (Db().Current().Eof()) return Falla("El archivo QVDATINS no contiene registros.");
    ccCodPos = STRZERO(VAL(Texto("CCCODPOS")), 5);
    Db().CloseAllAndSelectAreaOne();

    if (!ABREDBF(T, "QVHISEMP", CamposHisEmp())) return false;
    if (!OrdenPor("Z4HISEMP")) return SinEtiqueta("QVHISEMP", "Z4HISEMP");
    Db().Current().DBGOTOP();
    // Read before the end test: an empty table leaves both at 0.
    const std::string cQnaPro = Texto("CNQNAPRO");
    const std::string cAnoPro = Texto("CNANOPRO");
    const Numero nQnaLeida = VAL(cQnaPro);
    const Numero nAxoLeido = VAL(cAnoPro);
    nQna = Entero(nQnaLeida);
    nAxo = Entero(nAxoLeido);
    if (Db().Current().Eof()) return Falla("El archivo QVHISEMP no contiene registros.");
    if (nAxoLeido.comoDouble() < 2009) {
        return Falla("La información del Módulo de Dornavi debe ser del año actual.");
    }
    if (!QuincenaValida(nQnaLeida, cQnaPro)) {
        return Falla("El número de quincena en el Módulo de Dornavi está equivocado.");
    }
    cLlave = ALLTRIM(ccCveOrg) + ALLTRIM(cAnoPro);

    // QVHISING and QVHISDED show only ABREDBF's message, then release QVHISEMP.
    if (!ABREDBF(T, "QVHISING", CamposHistoria("CCCVEING", "CNING", nQna))) {
        Db().CloseAllAndSelectAreaOne();
        return false;
    }
    if (!OrdenPor("Z2HISING")) return SinEtiqueta("QVHISING", "Z2HISING");

    if (!ABREDBF(T, "QVHISDED", CamposHistoria("CCCVEDES", "CNDES", nQna))) {
        Db().CloseAllAndSelectAreaOne();
        return false;
    }
    if (!OrdenPor("Z2HISDED")) return SinEtiqueta("QVHISDED", "Z2HISDED");

    // QVCENSO is tested only: its data never reach the payroll file.
    lCenso = ABREDBF(T, "QVCENSO", CamposCenso());
    if (lCenso) {
        Db().DBCLOSEAREA();
        lCenso = false;
    }
    aArchivosModulo = tables::FilesMet();
    if (const auto id = files::IdOf(cTrubek)) aArchivosModulo.push_back(*id);
    return true;
}

}  // namespace quendral
