#include "Quendral/registros.h"

#include <span>

#include "Quendral/TBrisel.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"

namespace quendral {
namespace {

constexpr std::string_view kFinRegistro = "\r\n";

// Fills the content to its 700 characters and ends the line.
std::string Cierra(std::string cContenido) {
    std::string cRegistro = PADR(cContenido, kLargoRegistro);
    cRegistro += kFinRegistro;
    return cRegistro;
}

// Thirteen characters when the RFC has them before its trailing blanks (a
// leading blank counts); otherwise the ten-character root.
std::string RfcRegistro(const std::string& cRfc) {
    return TRIM(cRfc).size() == 13 ? cRfc : LEFT(cRfc, 10);
}

Numero NumeroEstado(const std::string& cCveEdo) {
    const ListaEstados& aEstados = EstadosRegistro();
    return Numero(ASCAN(std::span<const std::string>(aEstados), cCveEdo));
}

std::string SinPuntos(std::string_view cTexto) { return STRTRAN(cTexto, ".", ""); }

std::string CategoriaRegistro(const std::string& cCategoria) {
    return SinPuntos(STRTRAN(cCategoria, " ", ""));
}

// Employee record fields 27 and 35, both exact comparisons of the full value.
Numero PrimerCodigoBase(const std::string& cBaseSn) { return IgualExacto(cBaseSn, "0") ? 1 : 2; }
Numero SegundoCodigoBase(const std::string& cBaseSn) { return IgualExacto(cBaseSn, "S") ? 0 : 1; }

// Fields 1 to 13: who the employee is.
std::string DatosPersonales(const Empleado& e) {
    return "02" + PADR(e.CCCVECUR, 18) + PADR(RfcRegistro(e.CCRFCEMP), 13) +
           STRZERO(VAL(e.CCCVEEMP), 8) + PADR(SinPuntos(e.CCAPEPAT), 50) +
           PADR(SinPuntos(e.CCAPEMAT), 50) + PADR(SinPuntos(e.CCNOMBRE), 50) +
           DTOS(e.CDFECNAC) + STRZERO(NumeroEstado(e.CCCVEEDO), 2) + PADR("MEX", 3) +
           PADR(e.CCCVESEX, 1);
}

// Fields 12 to 26: civil state, entry date, address and residence.
std::string DatosDomicilio(const Empleado& e, const Residencia& r) {
    const Domicilio& d = DomicilioPorOmision();
    return STRZERO(r.EDOCIV, 1) + DTOS(e.CDFECING) + PADR(d.CALLE, 65) + PADR(d.NUM_EXT, 65) +
           PADR(d.NUM_INT, 10) + PADR(d.COLONIA, 65) + PADL(r.MUNRES, 5, '0') +
           PADL(r.CODPOS, 5, '0') + PADR(r.EDORES, 2) + "MEX" + SPACE(3) + SPACE(13) +
           PADR("5", 3) + PADR("5", 13) + PADC(r.EMAIL, 40);
}

// Fields 27 to 37: the employment data.
std::string DatosLaborales(const Empleado& e, const Residencia& r) {
    return STRZERO(PrimerCodigoBase(e.CCBASESN), 2) + SPACE(8) + SPACE(8) +
           PADR(CategoriaRegistro(e.CCCATEMP), 15) + STRZERO(1, 4) + PADR("1", 1) +
           STRZERO(0, 9) + STRZERO(r.CVEGEM, 10) + STRZERO(SegundoCodigoBase(e.CCBASESN), 2) +
           " " + SPACE(3);
}

int Posicion(const tables::WorkArea& area, std::string_view cCampo) {
    return area.FieldPos(cCampo);
}

std::string Texto(const tables::WorkArea& area, int nPos) { return area.FieldGet(nPos).text; }

platform::Date Fecha(const tables::WorkArea& area, int nPos) { return area.FieldGet(nPos).date; }

}  // namespace

const ListaEstados& EstadosRegistro() {
    static const ListaEstados aEstados = {
        "AS", "BC", "BS", "CC", "CS", "CH", "CL", "CM", "DF", "DG", "GT", "GR", "HG",
        "JC", "MC", "MN", "MS", "NT", "NL", "OC", "PL", "QT", "QR", "SP", "SL", "SR",
        "TC", "TS", "TL", "VZ", "YN", "ZS", "",   "",   "",   "",   "",   "",   "NE"};
    return aEstados;
}

const Domicilio& DomicilioPorOmision() {
    static const Domicilio domicilio{"Sin indicar", "SN", "", "Sin indicar"};
    return domicilio;
}

Residencia ValoresResidencia(const std::string& ccCveMun, const std::string& ccCodPos) {
    return Residencia{0, "MC", ccCveMun, ccCodPos, "", 0};
}

std::string Registro01Texto(std::string_view cClave, const platform::Date& dFecha) {
    return Cierra("01010117" + std::string(cClave) + "03" + "0000001" + DTOS(dFecha));
}

std::string Registro02Texto(const Empleado& empleado, const Residencia& residencia) {
    return Cierra(DatosPersonales(empleado) + DatosDomicilio(empleado, residencia) +
                  DatosLaborales(empleado, residencia));
}

std::string Registro03Texto(std::string_view cCveCur, std::string_view cConcepto,
                            const Numero& nImporte) {
    return Cierra("03" + PADR(cCveCur, 18) + PADR(cConcepto, 4) +
                  STRZERO(Producto(nImporte, 100), 8));
}

void RegistrosCorrida::Preparar(const tables::WorkArea& qvhisemp, const Residencia& residencia) {
    pos_ = Posiciones{Posicion(qvhisemp, "CCCVECUR"), Posicion(qvhisemp, "CCRFCEMP"),
                      Posicion(qvhisemp, "CCCVEEMP"), Posicion(qvhisemp, "CCAPEPAT"),
                      Posicion(qvhisemp, "CCAPEMAT"), Posicion(qvhisemp, "CCNOMBRE"),
                      Posicion(qvhisemp, "CDFECNAC"), Posicion(qvhisemp, "CCCVESEX"),
                      Posicion(qvhisemp, "CCCVEEDO"), Posicion(qvhisemp, "CCCATEMP"),
                      Posicion(qvhisemp, "CCBASESN"), Posicion(qvhisemp, "CDFECING")};
    residencia_ = residencia;
    ccCveCur_.clear();
}

Empleado RegistrosCorrida::Leer(const tables::WorkArea& a) const {
    return Empleado{Texto(a, pos_.cveCur), Texto(a, pos_.rfcEmp), Texto(a, pos_.cveEmp),
                    Texto(a, pos_.apePat), Texto(a, pos_.apeMat), Texto(a, pos_.nombre),
                    Fecha(a, pos_.fecNac), Texto(a, pos_.cveSex), Texto(a, pos_.cveEdo),
                    Texto(a, pos_.catEmp), Texto(a, pos_.baseSn), Fecha(a, pos_.fecIng)};
}

std::string RegistrosCorrida::TextoEmpleado(const tables::WorkArea& qvhisemp) {
    const Empleado empleado = Leer(qvhisemp);
    ccCveCur_ = empleado.CCCVECUR;
    return Registro02Texto(empleado, residencia_);
}

std::string RegistrosCorrida::TextoImporte(std::string_view cConcepto,
                                           const Numero& nImporte) const {
    return Registro03Texto(ccCveCur_, cConcepto, nImporte);
}

// The test is on the amount as passed, before any rounding: 0.004 writes a
// record of eight zeros, 0 and negative amounts write nothing.
bool TBrisel::Registro03(const std::string& cConcepto, const Numero& nImporte) {
    if (nImporte.comoDouble() > 0) {
        files::FWRITE(nHdl, oRegistros.TextoImporte(cConcepto, nImporte));
    }
    return true;
}

}  // namespace quendral
