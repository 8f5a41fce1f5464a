/*
 * Builds the fixed-width payroll records in reusable buffers. A Renglon is a blank line of
 * kLargoRegistro bytes plus CR LF; each field rule writes at a moving end and cuts what does not
 * fit. RegistrosCorrida holds one Renglon for record 02 and one for record 03, with QVHISEMP's
 * field positions looked up by Preparar. For each employee, TextoEmpleado writes the person part
 * of record 03 and then returns record 02; TextoImporte or TextoCentavos then complete record 03
 * once per amount. The returned texts are the buffers themselves and are rewritten by the next
 * record of their kind.
 */
#include "Quendral/registros.h"

#include <algorithm>
#include <span>
#include <vector>

#include "Quendral/TBrisel.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"

namespace quendral {
namespace {

constexpr std::string_view kFinRegistro = "\r\n";

// Thirteen characters when the RFC has them before its trailing blanks (a
// leading blank counts); otherwise the ten-character root.
std::string_view RfcRegistro(std::string_view cRfc) {
    // Example: "ABCD800101XY" trims to 12 bytes, so only "ABCD800101" is kept.
    return TRIMVista(cRfc).size() == 13 ? cRfc : LEFTVista(cRfc, 10);
}

Numero NumeroEstado(std::string_view cCveEdo) {
    const ListaEstados& aEstados = EstadosRegistro();
    // ASCAN compares non-exactly, so this gives the position of the first code that begins with
    // cCveEdo: "DF" gives 9 and "NE" gives 39. A key that begins no code gives 0, which StrZero
    // writes as "00".
    return Numero(ASCAN(std::span<const std::string>(aEstados), cCveEdo));
}

// Employee record fields 27 and 35, both exact comparisons of the full value.
Numero PrimerCodigoBase(std::string_view cBaseSn) { return IgualExacto(cBaseSn, "0") ? 1 : 2; }
Numero SegundoCodigoBase(std::string_view cBaseSn) { return IgualExacto(cBaseSn, "S") ? 0 : 1; }

// Fields 1 to 13: who the employee is. Names lose their periods.
void DatosPersonales(Renglon& r, const Empleado& e) {
    r.Texto("02");
    r.Padr(e.CCCVECUR, 18);
    r.Padr(RfcRegistro(e.CCRFCEMP), 13);
    r.StrZero(VAL(e.CCCVEEMP), 8);
    // Each name loses its periods before padding: "GARCIA." becomes "GARCIA" followed by 44
    // blanks.
    for (const std::string* nombre : {&e.CCAPEPAT, &e.CCAPEMAT, &e.CCNOMBRE}) r.PadrSin(*nombre, ".", 50);
    r.Dtos(e.CDFECNAC);
    r.StrZero(NumeroEstado(e.CCCVEEDO), 2);
    r.Padr("MEX", 3);
    r.Padr(e.CCCVESEX, 1);
}

// Fields 12 to 26: civil state, entry date, address and residence.
void DatosDomicilio(Renglon& r, const Empleado& e, const Residencia& res) {
    const Domicilio& d = DomicilioPorOmision();
    r.StrZero(res.EDOCIV, 1);
    r.Dtos(e.CDFECING);
    r.Padr(d.CALLE, 65);
    r.Padr(d.NUM_EXT, 65);
    r.Padr(d.NUM_INT, 10);
    r.Padr(d.COLONIA, 65);
    r.Padl(res.MUNRES, 5, '0');
    r.Padl(res.CODPOS, 5, '0');
    r.Padr(res.EDORES, 2);
    r.Texto("MEX");
    r.Blancos(3 + 13);
    r.Padr("5", 3);
    r.Padr("5", 13);
    r.Padc(res.EMAIL, 40);
}

// Fields 27 to 37: the employment data. The category loses its blanks and periods.
void DatosLaborales(Renglon& r, const Empleado& e, const Residencia& res) {
    r.StrZero(PrimerCodigoBase(e.CCBASESN), 2);
    r.Blancos(8 + 8);
    // Sin removes the blanks into the Renglon's own buffer, then PadrSin removes the periods, so
    // "A. 12" becomes "A12". The view from Sin lasts only until Sin is called again.
    r.PadrSin(r.Sin(e.CCCATEMP, " "), ".", 15);
    r.StrZero(1, 4);
    r.Padr("1", 1);
    r.StrZero(0, 9);
    r.StrZero(res.CVEGEM, 10);
    r.StrZero(SegundoCodigoBase(e.CCBASESN), 2);
    r.Blancos(1 + 3);
}

const std::string& Registro01En(Renglon& r, std::string_view cClave, const platform::Date& dFecha) {
    r.Inicia();
    // With the seven-digit key that Procesa builds, this record is 8 + 7 + 2 + 7 + 8 = 32 bytes;
    // the rest of the line stays blank.
    r.Texto("01010117");
    r.Texto(cClave);
    r.Texto("03");
    r.Texto("0000001");
    r.Dtos(dFecha);
    return r.Termina();
}

const std::string& Registro02En(Renglon& r, const Empleado& e, const Residencia& res) {
    r.Inicia();
    // Order matters: each part continues where the previous one ended. The three parts write 205,
    // 301 and 63 bytes, 569 in all.
    DatosPersonales(r, e);
    DatosDomicilio(r, e, res);
    DatosLaborales(r, e, res);
    return r.Termina();
}

// Record 03 in two parts: the person part once per employee, the amount
// part for each amount of the employee, after it.
constexpr std::size_t kParteDePersona = 20;

void Registro03Persona(Renglon& r, std::string_view cCveCur) {
    r.Inicia();
    r.Texto("03");
    r.Padr(cCveCur, kParteDePersona - 2);
}

// nCentavos is the amount times 100, STRZERO rounds it.
const std::string& Registro03Importe(Renglon& r, std::string_view cConcepto, const Numero& nCentavos) {
    // The first 20 bytes still hold the person part written for the current employee, so only the
    // 12 bytes after them change from one amount to the next.
    r.Retoma(kParteDePersona);
    r.Padr(cConcepto, 4);
    // Example: 1250 cents (12.50) is written as "00001250".
    r.StrZero(nCentavos, 8);
    return r.Termina();
}

int Posicion(const tables::WorkArea& area, std::string_view cCampo) {
    return area.FieldPos(cCampo);
}

// QVHISEMP's texts are character fields (AbreModulo checks their types),
// whose value is their stored bytes: read without building a value.
void Texto(const tables::WorkArea& area, int nPos, std::string& destino) {
    destino.assign(area.FieldBytes(nPos));
}

platform::Date Fecha(const tables::WorkArea& area, int nPos) { return area.FieldGet(nPos).date; }

// Appends to n the digits of t from position i on, leaving i at the first
// other character; how many there were.
std::size_t SumaCifras(std::string_view t, std::size_t& i, std::uint64_t& n) {
    const std::size_t desde = i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        n = n * 10 + static_cast<std::uint64_t>(t[i] - '0');
    }
    return i - desde;
}

}  // namespace

Renglon::Renglon() : bytes_(kLargoRegistro, ' ') { bytes_ += kFinRegistro; }

std::span<char> Renglon::Espacio(std::size_t n) {
    // The clamp keeps fin_ at or below kLargoRegistro, so the CR LF is never overwritten. A
    // request past the end gets a shorter, possibly empty, span.
    const std::size_t cabe = std::min(n, kLargoRegistro - fin_);
    const std::span<char> espacio(bytes_.data() + fin_, cabe);
    fin_ += cabe;
    return espacio;
}

template <class Regla>
void Renglon::Escribe(std::size_t ancho, Regla regla) {
    // A field that crosses the end of the line is written whole into a copy and then cut. A rule
    // given a shorter span would produce other bytes: Padl("123", 5, '0') with two bytes left
    // writes "00", whereas PADLEn over two bytes would give "12".
    if (ancho > kLargoRegistro - fin_) [[unlikely]] return EscribeCortado(ancho, regla);
    const std::span<char> espacio(bytes_.data() + fin_, ancho);
    fin_ += ancho;
    regla(espacio);
}

// The rule writes the whole field into a copy, of which position 700 keeps the first part.
template <class Regla>
void Renglon::EscribeCortado(std::size_t ancho, Regla regla) {
    std::string completo(ancho, ' ');
    regla(std::span<char>(completo));
    const std::span<char> espacio = Espacio(ancho);
    std::copy_n(completo.begin(), espacio.size(), espacio.begin());
}

void Renglon::Padr(std::string_view t, std::size_t ancho) {
    Escribe(ancho, [t](std::span<char> e) { PADREn(e, t); });
}

void Renglon::Padl(std::string_view t, std::size_t ancho, char relleno) {
    Escribe(ancho, [t, relleno](std::span<char> e) { PADLEn(e, t, relleno); });
}

void Renglon::Padc(std::string_view t, std::size_t ancho) {
    Escribe(ancho, [t](std::span<char> e) { PADCEn(e, t); });
}

void Renglon::PadrSin(std::string_view t, std::string_view quitar, std::size_t ancho) {
    Escribe(ancho, [t, quitar](std::span<char> e) {
        // STRTRANEn returns the whole result's length. When the result is shorter than the field,
        // the remainder is blanked; otherwise nothing is left to pad.
        const std::size_t n = STRTRANEn(e, t, quitar, {});
        PADREn(e.subspan(std::min(n, e.size())), {});
    });
}

void Renglon::StrZero(const Numero& x, int ancho) {
    Escribe(ancho > 0 ? static_cast<std::size_t>(ancho) : 0, [&x](std::span<char> e) { STRZEROEn(e, x); });
}

void Renglon::Dtos(const platform::Date& d) {
    Escribe(8, [&d](std::span<char> e) { DTOSEn(e.first<8>(), d); });
}

std::string_view Renglon::Sin(std::string_view t, std::string_view quitar) {
    intermedio_.resize(t.size());  // the removal never lengthens t
    intermedio_.resize(STRTRANEn(intermedio_, t, quitar, {}));
    return intermedio_;
}

const std::string& Renglon::Termina() {
    // A shorter record would leave bytes of the previous one between fin_ and previo_, so those
    // bytes are blanked here. The bytes past previo_ are already blank from earlier calls, so
    // every returned line is kLargoRegistro bytes plus CR LF.
    if (previo_ > fin_) std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(fin_),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(previo_), ' ');
    previo_ = fin_;
    return bytes_;
}

const ListaEstados& EstadosRegistro() {
    // Positions count from 1. The six empty entries take positions 33 to 38, which places "NE" at
    // 39.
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
    Renglon r;
    return Registro01En(r, cClave, dFecha);
}

std::optional<std::int64_t> CentavosDeTexto(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    // The accepted form is leading blanks, an optional minus, digits, and optionally a point with
    // one or two digits, then nothing else. For example, "  -5.25" gives -525 and "123.4" gives
    // 12340, while "12.", ".5" and "1.234" give none.
    const bool negativo = i < t.size() && t[i] == '-';
    if (negativo) ++i;
    std::uint64_t n = 0;  // wraps past 19 digits; such texts are refused below
    const std::size_t enteros = SumaCifras(t, i, n);
    std::size_t decimales = 0;
    if (i < t.size() && t[i] == '.') {
        decimales = SumaCifras(t, ++i, n);
        if (decimales == 0 || decimales > 2) return std::nullopt;
    }
    // At most 15 digits are allowed, so the scaled n stays below 10^17 and the cast is exact.
    // Trailing blanks are refused.
    if (i != t.size() || enteros == 0 || enteros + decimales > 15) return std::nullopt;
    for (; decimales < 2; ++decimales) n *= 10;
    const auto centavos = static_cast<std::int64_t>(n);
    return negativo ? -centavos : centavos;
}

CampoImporte::CampoImporte(const tables::WorkArea& area, int nPos) : pos_(nPos), numerico_(false) {
    const std::vector<tables::FieldInfo> campos = area.DBSTRUCT();
    // A position below 1 or past the last field leaves the field non-numeric. Centavos then always
    // gives none, and Importes falls back to Valor.
    if (nPos < 1 || static_cast<std::size_t>(nPos) > campos.size()) return;
    const char tipo = campos[static_cast<std::size_t>(nPos) - 1].type;
    numerico_ = tipo == 'N' || tipo == 'F';
}

std::optional<std::int64_t> CampoImporte::Centavos(const tables::WorkArea& area) const {
    if (!numerico_) return std::nullopt;
    return CentavosDeTexto(area.FieldBytes(pos_));
}

Numero CampoImporte::Valor(const tables::WorkArea& area) const {
    const tables::Value importe = area.FieldGet(pos_);
    return importe.kind == tables::Value::Kind::Float ? Numero(importe.floating) : Numero(importe.integer);
}

// The person part is written from the empty employee, so an amount part always follows a written
// person part.
RegistrosCorrida::RegistrosCorrida() { Registro03Persona(registro03_, empleado_.CCCVECUR); }

void RegistrosCorrida::Preparar(const tables::WorkArea& qvhisemp, const Residencia& residencia) {
    pos_ = Posiciones{Posicion(qvhisemp, "CCCVECUR"), Posicion(qvhisemp, "CCRFCEMP"),
                      Posicion(qvhisemp, "CCCVEEMP"), Posicion(qvhisemp, "CCAPEPAT"),
                      Posicion(qvhisemp, "CCAPEMAT"), Posicion(qvhisemp, "CCNOMBRE"),
                      Posicion(qvhisemp, "CDFECNAC"), Posicion(qvhisemp, "CCCVESEX"),
                      Posicion(qvhisemp, "CCCVEEDO"), Posicion(qvhisemp, "CCCATEMP"),
                      Posicion(qvhisemp, "CCBASESN"), Posicion(qvhisemp, "CDFECING")};
    Preparar(residencia);
}

void RegistrosCorrida::Preparar(const Residencia& residencia) {
    residencia_ = residencia;
    // Clearing the employee and rewriting the person part keeps a new run from starting with the
    // previous run's employee in record 03.
    empleado_ = Empleado{};
    Registro03Persona(registro03_, empleado_.CCCVECUR);
}

// Fields in the order the record lists them, as the engine reads them.
void RegistrosCorrida::Leer(const tables::WorkArea& a) {
    Empleado& e = empleado_;
    Texto(a, pos_.cveCur, e.CCCVECUR);
    Texto(a, pos_.rfcEmp, e.CCRFCEMP);
    Texto(a, pos_.cveEmp, e.CCCVEEMP);
    Texto(a, pos_.apePat, e.CCAPEPAT);
    Texto(a, pos_.apeMat, e.CCAPEMAT);
    Texto(a, pos_.nombre, e.CCNOMBRE);
    e.CDFECNAC = Fecha(a, pos_.fecNac);
    Texto(a, pos_.cveSex, e.CCCVESEX);
    Texto(a, pos_.cveEdo, e.CCCVEEDO);
    Texto(a, pos_.catEmp, e.CCCATEMP);
    Texto(a, pos_.baseSn, e.CCBASESN);
    e.CDFECING = Fecha(a, pos_.fecIng);
}

const std::string& RegistrosCorrida::TextoEmpleado(const tables::WorkArea& qvhisemp) {
    Leer(qvhisemp);
    return TextoEmpleado(empleado_);
}

const std::string& RegistrosCorrida::TextoEmpleado(const Empleado& empleado) {
    // The person part is rewritten first, so the amount records written after this record 02 carry
    // this employee's CCCVECUR.
    Registro03Persona(registro03_, empleado.CCCVECUR);
    return Registro02En(registro02_, empleado, residencia_);
}

const std::string& RegistrosCorrida::TextoImporte(std::string_view cConcepto, const Numero& nImporte) {
    // Producto is exact for a whole amount: 12 gives 1200, while 12.5 gives the double 1250.
    return Registro03Importe(registro03_, cConcepto, Producto(nImporte, 100));
}

const std::string& RegistrosCorrida::TextoCentavos(std::string_view cConcepto, std::int64_t nCentavos) {
    return Registro03Importe(registro03_, cConcepto, Numero(nCentavos));
}

// The test is on the amount as passed, before any rounding: 0.004 writes a
// record of eight zeros, 0 and negative amounts write nothing.
bool TBrisel::Registro03(const std::string& cConcepto, const Numero& nImporte) {
    if (nImporte.comoDouble() > 0) {
        // A failed write is not reported here; UnEmpleado tests files::WriteFailed after both
        // amount walks.
        files::FWRITE(nHdl, oRegistros.TextoImporte(cConcepto, nImporte));
    }
    return true;
}

// Whole cents are above zero exactly when the amount is.
bool TBrisel::Registro03Centavos(std::string_view cConcepto, std::int64_t nCentavos) {
    if (nCentavos > 0) files::FWRITE(nHdl, oRegistros.TextoCentavos(cConcepto, nCentavos));
    return true;
}

}  // namespace quendral
