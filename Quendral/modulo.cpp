// AbreModulo: the checks with which every export run begins. The Dornavi
// folder must hold the module's executable and its source tables; QVCATORG
// and QVDATINS give the organisation and residence values and are closed
// again, QVHISEMP gives the period and stays open with QVHISING and QVHISDED
// for the run, once the index tags the run walks have a key for every
// record. Every failure is shown (titled with CVERSION) and leaves no source
// table open; a failure with QVCENSO is shown and does not count.

#include <cmath>

#include "Quendral/TBrisel.h"
#include "Quendral/abredbf.h"
#include "Quendral/mensajes.h"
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

// The two amount tables: the same checks, their own names. The amount field
// is the one of the processing fortnight.
struct TablaDeImportes {
    const char* cTabla;
    const char* cTag;
    const char* cConcepto;
    const char* cImporte;
};
constexpr TablaDeImportes kIngresos{"QVHISING", "Z2HISING", "CCCVEING", "CNING"};
constexpr TablaDeImportes kDeducciones{"QVHISDED", "Z2HISDED", "CCCVEDES", "CNDES"};

// The tags the export run walks, each in its table.
struct Recorrido {
    const char* cTabla;
    const char* cTag;
};
constexpr Recorrido kRecorridos[] = {
    {"QVHISEMP", "Z4HISEMP"}, {kIngresos.cTabla, kIngresos.cTag}, {kDeducciones.cTabla, kDeducciones.cTag}};

// The steps of AbreModulo over one folder text, each true when the run may
// go on. Every failure after the first table is open closes every table,
// then tells (Falla), unless the step says otherwise.
class Revision {
public:
    Revision(TBrisel& o, const std::string& cDirectorio) : o_(o), T_(ConSeparador(cDirectorio)) {}

    bool Modulo() const;
    bool CatOrg();
    bool DatIns();
    bool HisEmp();
    bool Historias() const;
    void IndicesCompletos() const;
    void Censo();
    bool Falla(const std::string& cMensaje) const;
    // Every file the checks opened or tested, the executable included.
    std::vector<files::FileId> ArchivosVistos() const;

private:
    bool Ordena(const std::string& cTabla, const std::string& cTag) const;
    bool Importes(const TablaDeImportes& t) const;
    std::string Trubek() const;

    TBrisel& o_;
    const std::string T_;
};

bool Revision::Falla(const std::string& cMensaje) const {
    Db().CloseAllAndSelectAreaOne();
    window::MSGINFO(cMensaje, o_.CVERSION);
    return false;
}

// A missing tag would leave the table in record order: the run would visit
// the employees, or read their amounts, in the wrong order.
bool Revision::Ordena(const std::string& cTabla, const std::string& cTag) const {
    tables::WorkArea& area = Db().Current();
    area.ORDSETFOCUS(cTag);
    if (area.HasTag(cTag)) return true;
    return Falla("El índice del archivo " + cTabla + " no tiene la etiqueta " + cTag + ".");
}

std::string Revision::Trubek() const { return files::ResolveNoCase(T_ + "trubek.exe"); }

bool Revision::Modulo() const {
    if (files::FileExists(Trubek())) return true;
    window::MSGINFO(
        "No se localiza el Módulo de Dornavi.\r\nNo se encuentra el archivo ejecutable "
        "trubek.exe",
        o_.CVERSION);
    return false;
}

bool Revision::CatOrg() {
    if (!ABREDBF(T_, "QVCATORG", CamposCatOrg())) return false;
    Db().Current().DBGOTOP();
    if (Db().Current().Eof()) return Falla("El archivo QVCATORG no contiene registros.");
    if (EMPTY(Texto("CCCVEORG")) || EMPTY(Texto("CCNOMORG"))) {
        return Falla("Los campos de identificación están vacíos.");
    }
    o_.ccCveOrg = Texto("CCCVEORG");
    o_.ccNomOrg = Texto("CCNOMORG");
    o_.ccCveMun = "15" + STRZERO(VAL(Texto("CCCVEMUN")), 3);
    Db().CloseAllAndSelectAreaOne();
    return true;
}

bool Revision::DatIns() {
    if (!ABREDBF(T_, "QVDATINS", CamposDatIns(), true)) return false;
    Db().Current().DBGOTOP();
    if (Db().Current().Eof()) return Falla("El archivo QVDATINS no contiene registros.");
    o_.ccCodPos = STRZERO(VAL(Texto("CCCODPOS")), 5);
    Db().CloseAllAndSelectAreaOne();
    return true;
}

bool Revision::HisEmp() {
    if (!ABREDBF(T_, "QVHISEMP", CamposHisEmp())) return false;
    if (!Ordena("QVHISEMP", "Z4HISEMP")) return false;
    Db().Current().DBGOTOP();
    // Read before the end test: an empty table leaves both at 0.
    const std::string cQnaPro = Texto("CNQNAPRO");
    const std::string cAnoPro = Texto("CNANOPRO");
    const Numero nQnaLeida = VAL(cQnaPro);
    const Numero nAxoLeido = VAL(cAnoPro);
    o_.nQna = Entero(nQnaLeida);
    o_.nAxo = Entero(nAxoLeido);
    if (Db().Current().Eof()) return Falla("El archivo QVHISEMP no contiene registros.");
    if (nAxoLeido.comoDouble() < 2009) {
        return Falla("La información del Módulo de Dornavi debe ser del año actual.");
    }
    if (!QuincenaValida(nQnaLeida, cQnaPro)) {
        return Falla("El número de quincena en el Módulo de Dornavi está equivocado.");
    }
    o_.cLlave = ALLTRIM(o_.ccCveOrg) + ALLTRIM(cAnoPro);
    return true;
}

// An amount table shows only ABREDBF's message, then releases the tables
// opened before it.
bool Revision::Importes(const TablaDeImportes& t) const {
    if (!ABREDBF(T_, t.cTabla, CamposHistoria(t.cConcepto, t.cImporte, o_.nQna))) {
        Db().CloseAllAndSelectAreaOne();
        return false;
    }
    return Ordena(t.cTabla, t.cTag);
}

bool Revision::Historias() const { return Importes(kIngresos) && Importes(kDeducciones); }

// An index the Dornavi module left half updated loses or misplaces keys: the
// run would leave out, or write twice, employees or amounts. Raises
// tables::IndexMismatch.
void Revision::IndicesCompletos() const {
    for (const Recorrido& r : kRecorridos) Db().Area(r.cTabla).CheckKeyCount(r.cTag);
}

// QVCENSO is tested only: its data never reach the payroll file.
void Revision::Censo() {
    o_.lCenso = ABREDBF(T_, "QVCENSO", CamposCenso());
    if (o_.lCenso) {
        Db().DBCLOSEAREA();
        o_.lCenso = false;
    }
}

std::vector<files::FileId> Revision::ArchivosVistos() const {
    std::vector<files::FileId> aVistos = tables::FilesMet();
    if (const auto id = files::IdOf(Trubek())) aVistos.push_back(*id);
    return aVistos;
}

}  // namespace

// An index found not to match its table, by the walks of the checks or by
// the count of its keys, is told after every table is closed.
bool TBrisel::AbreModulo(std::string cDirectorio) {
    aArchivosModulo.clear();
    tables::ForgetFilesMet();
    Revision revision(*this, cDirectorio);
    if (!revision.Modulo()) return false;
    try {
        if (!revision.CatOrg() || !revision.DatIns() || !revision.HisEmp() || !revision.Historias()) return false;
        revision.IndicesCompletos();
    } catch (const tables::IndexMismatch& e) {
        return revision.Falla(TextoIndiceNoCorresponde(e.Table()));
    }
    revision.Censo();
    aArchivosModulo = revision.ArchivosVistos();
    return true;
}

}  // namespace quendral
