#pragma once
// The three record types of the payroll file. Every record is 700 characters
// followed by CR LF (702 bytes); text from the source tables is copied byte for
// byte (Windows-1252), only the field rules change it.
//
//   01 header    once per file:   "01010117", institution key (7), "03",
//                                 "0000001", file date YYYYMMDD, blanks
//   02 employee  once per employee, from the current QVHISEMP record
//   03 amount    once per income or deduction above zero: "03", person key
//                (18), concept code (4), amount in cents (8), blanks
//
// Every record is the whole 702 bytes, ready for one files::FWRITE. During a
// run, RegistrosCorrida (held by TBrisel as oRegistros) reads QVHISEMP
// through field positions looked up once per run, remembers the person key
// that the amount records of the employee carry, and builds every record in
// a buffer of its own kind kept for the whole run, so that the records of a
// run allocate nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Quendral/formato.h"
#include "platform/clock/clock.h"

namespace tables {
class WorkArea;
}

namespace quendral {

inline constexpr std::size_t kLargoRegistro = 700;  // content; CR LF follow

// State codes; a state number is the position (from 1) of the first entry
// that begins with the whole QVHISEMP value. Entries 33 to 38 are empty and
// keep "NE" at 39.
using ListaEstados = std::array<std::string, 39>;
const ListaEstados& EstadosRegistro();

// Address written for every employee (record 02 fields 14 to 17).
struct Domicilio {
    std::string CALLE;
    std::string NUM_EXT;
    std::string NUM_INT;
    std::string COLONIA;
};
const Domicilio& DomicilioPorOmision();

// Residence values of a run (record 02 fields 12, 18, 19, 20, 26, 34).
struct Residencia {
    Numero EDOCIV;
    std::string EDORES;
    std::string MUNRES;
    std::string CODPOS;
    std::string EMAIL;
    Numero CVEGEM;
};
// EDOCIV 0, EDORES "MC", MUNRES ccCveMun, CODPOS ccCodPos, EMAIL "", CVEGEM 0.
Residencia ValoresResidencia(const std::string& ccCveMun, const std::string& ccCodPos);

// The QVHISEMP fields that record 02 carries, as the engine returns them
// (text fields full width with their trailing blanks).
struct Empleado {
    std::string CCCVECUR;
    std::string CCRFCEMP;
    std::string CCCVEEMP;
    std::string CCAPEPAT;
    std::string CCAPEMAT;
    std::string CCNOMBRE;
    platform::Date CDFECNAC;
    std::string CCCVESEX;
    std::string CCCVEEDO;
    std::string CCCATEMP;
    std::string CCBASESN;
    platform::Date CDFECING;
};

// One record built in place in a buffer kept from record to record: the
// content is written from position 1 and cut at position 700, the positions
// after it are blanks, CR LF follow. Each write appends to the content the
// text rule of formato.h it is named after, at its full width.
class Renglon {
public:
    Renglon();
    // Starts a new content at position 1.
    void Inicia() { fin_ = 0; }
    // Starts a new content that keeps positions 1 to n as they are written.
    void Retoma(std::size_t n) { fin_ = n; }
    void Texto(std::string_view t) { Padr(t, t.size()); }
    void Blancos(std::size_t n) { Padr({}, n); }
    void Padr(std::string_view t, std::size_t ancho);
    void Padl(std::string_view t, std::size_t ancho, char relleno);
    void Padc(std::string_view t, std::size_t ancho);
    // PADR(STRTRAN(t, quitar, ""), ancho).
    void PadrSin(std::string_view t, std::string_view quitar, std::size_t ancho);
    void StrZero(const Numero& x, int ancho);
    void Dtos(const platform::Date& d);
    // STRTRAN(t, quitar, "") in a buffer of the record, valid until the next Sin.
    std::string_view Sin(std::string_view t, std::string_view quitar);
    // The 702 bytes of the record, valid until the next Inicia.
    const std::string& Termina();

private:
    // Where the next n content bytes go, fewer where position 700 cuts them.
    std::span<char> Espacio(std::size_t n);
    // Appends ancho characters that regla writes into a span of that width.
    template <class Regla>
    void Escribe(std::size_t ancho, Regla regla);
    template <class Regla>
    [[gnu::cold, gnu::noinline]] void EscribeCortado(std::size_t ancho, Regla regla);

    std::string bytes_;
    std::size_t fin_ = 0;     // content written since Inicia
    std::size_t previo_ = 0;  // content of the record before: blanked again by Termina
    std::string intermedio_;  // the text that Sin gives
};

// Record 01: cClave is the seven-digit institution key, dFecha the file date.
std::string Registro01Texto(std::string_view cClave, const platform::Date& dFecha);

// The cents of a number text that is plainly "[blanks][-]digits[.digits]":
// a digit first, one or two decimals after a point, 15 digits at most.
// Nothing for any other text (blank, trailing blanks, "+", ",", ".5", "5.",
// exponents, a second point...).
std::optional<std::int64_t> CentavosDeTexto(std::string_view t);

// The amount field of a history table (QVHISING, QVHISDED) during a run. An
// N or F field keeps its number as text, and the engine reads a plain text
// (CentavosDeTexto) as the double nearest to its decimal value, or as that
// whole number. Times 100 that double lies within 10^-6 of the text's cents
// while they are below 10^8, so STRZERO(amount * 100, 8) rounds it back to
// them; from 10^8 on both take more than 8 digits. The amount record of a
// plain text is therefore the one of its cents, read without building the
// value or formatting a double.
class CampoImporte {
public:
    // Once per run: the field at nPos of area, its type taken from DBSTRUCT.
    CampoImporte(const tables::WorkArea& area, int nPos);
    // The cents of the current record when the field is N or F and its text
    // is plain; nothing otherwise, and then Valor gives the amount.
    std::optional<std::int64_t> Centavos(const tables::WorkArea& area) const;
    // The amount of the current record as the engine reads it.
    Numero Valor(const tables::WorkArea& area) const;

private:
    int pos_;
    bool numerico_;  // N or F: the field's bytes are number text
};

// Record writing state of one export run.
class RegistrosCorrida {
public:
    RegistrosCorrida();
    // Once per run, after AbreModulo: looks up QVHISEMP's field positions and
    // keeps the run's residence values.
    void Preparar(const tables::WorkArea& qvhisemp, const Residencia& residencia);
    // The residence values alone, for employees given as Empleado.
    void Preparar(const Residencia& residencia);
    // Record 02 of QVHISEMP's current record; its person key becomes the one
    // of the following amount records (QVHISEMP stays on the employee while
    // they are written). Valid until the next record 02.
    const std::string& TextoEmpleado(const tables::WorkArea& qvhisemp);
    // The same for an employee whose fields are already read.
    const std::string& TextoEmpleado(const Empleado& empleado);
    // Record 03 of the employee whose record 02 was built last. Valid until
    // the next record 03.
    const std::string& TextoImporte(std::string_view cConcepto, const Numero& nImporte);
    // The same record for an amount given in whole cents.
    const std::string& TextoCentavos(std::string_view cConcepto, std::int64_t nCentavos);

private:
    void Leer(const tables::WorkArea& qvhisemp);

    struct Posiciones {
        int cveCur = 0, rfcEmp = 0, cveEmp = 0, apePat = 0, apeMat = 0, nombre = 0;
        int fecNac = 0, cveSex = 0, cveEdo = 0, catEmp = 0, baseSn = 0, fecIng = 0;
    };
    Posiciones pos_;
    Residencia residencia_;
    // The employee read last; its texts keep their storage from one
    // employee to the next.
    Empleado empleado_;
    Renglon registro02_;
    // Positions 1 to 20 (type and person key) are written once per employee.
    Renglon registro03_;
};

}  // namespace quendral
