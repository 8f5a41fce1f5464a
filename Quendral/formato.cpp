#include "Quendral/formato.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/ascii.h"
#include "platform/text/number_text.h"

namespace quendral {
namespace {

// The digits of a fraction in [0, 1), one at a time: each the whole part of
// the remaining fraction times 10 in double precision. Rounding is decided on
// these digits, not on the exact binary value, and amounts depend on that.
class DigitosDeFraccion {
public:
    explicit DigitosDeFraccion(double fraccion) : fraccion_(fraccion) {}
    int Siguiente() {
        const double producto = fraccion_ * 10;
        const int digito = static_cast<int>(producto);  // its floor: 0 <= producto <= 10
        fraccion_ = producto - digito;
        return digito;
    }

private:
    double fraccion_;
};

// Whether a magnitude whose whole part has k digits (0 for a whole part of 0)
// rounds up: from a first fraction digit of 5, or from 4 followed by nines up
// to fraction digit 16 - k and a digit of 2 or more at 17 - k, which makes a
// double lying just below a half (1.005 * 100 = 100.49999999999999) count as
// the half. With k = 16 digit 17 - k is the 4 itself.
bool RedondeaHaciaArriba(double fraccion, std::size_t k) {
    DigitosDeFraccion digitos(fraccion);
    const int primero = digitos.Siguiente();
    if (primero >= 5) return true;
    if (k < 1 || k > 16 || primero != 4) return false;
    const int ultimo = static_cast<int>(17 - k);
    for (int i = 2; i < ultimo; ++i) {
        if (digitos.Siguiente() != 9) return false;
    }
    return ultimo == 1 || digitos.Siguiente() >= 2;
}

// The digits of a number's magnitude, rounded to a whole number, and its
// sign. The buffer holds the digits of any double, with room in front for the
// carry of the rounding, so that no number text allocates.
class Cifras {
public:
    explicit Cifras(const Numero& x) {
        if (x.esEntero()) {
            const std::int64_t n = x.entero();
            negativo_ = n < 0;
            // Negated in unsigned arithmetic so that the lowest 64-bit value keeps its digits.
            Escribe(n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
            return;
        }
        const double v = x.flotante();
        negativo_ = v < 0;
        Redondea(std::fabs(v));
    }
    std::string_view Digitos() const { return {buffer_ + inicio_, fin_ - inicio_}; }
    bool Negativo() const { return negativo_; }

private:
    void Escribe(std::uint64_t entero) {
        const char* fin = std::to_chars(buffer_ + inicio_, buffer_ + sizeof buffer_, entero).ptr;
        fin_ = static_cast<std::size_t>(fin - buffer_);
    }
    // Whole doubles below 2^64 convert exactly to 64 bits, whose digits are
    // cheaper to write; larger ones are written exactly by to_chars.
    void EscribeEnteroFlotante(double entero) {
        if (entero < 0x1p64) return Escribe(static_cast<std::uint64_t>(entero));
        const char* fin =
            std::to_chars(buffer_ + inicio_, buffer_ + sizeof buffer_, entero, std::chars_format::fixed, 0).ptr;
        fin_ = static_cast<std::size_t>(fin - buffer_);
    }
    void Redondea(double magnitud) {
        // Below 2^52 the floor is the truncation to 64 bits; from there on every double is whole.
        const double entero = magnitud < 0x1p52 ? static_cast<double>(static_cast<std::uint64_t>(magnitud)) : magnitud;
        EscribeEnteroFlotante(entero);
        if (RedondeaHaciaArriba(magnitud - entero, entero == 0 ? 0 : fin_ - inicio_)) SumaUno();
    }
    // Adds 1 to the last digit, carrying to the left; a carry in front of the first digit writes a new 1.
    void SumaUno() {
        for (std::size_t i = fin_; i > inicio_; --i) {
            if (buffer_[i - 1] != '9') {
                ++buffer_[i - 1];
                return;
            }
            buffer_[i - 1] = '0';
        }
        buffer_[--inicio_] = '1';
    }

    char buffer_[std::numeric_limits<double>::max_exponent10 + 3];
    std::size_t inicio_ = 1;  // buffer_[0] is the room for the carry
    std::size_t fin_ = 1;
    bool negativo_ = false;
};

// The number right-aligned in destino behind blanks, "-" just before the
// first digit of a negative number that does not round to 0; asterisks when
// it needs more positions than destino has. Infinities and NaN never fit.
void TextoNumerico(std::span<char> destino, const Numero& x) {
    if (!x.esEntero() && !std::isfinite(x.flotante())) {
        std::fill(destino.begin(), destino.end(), '*');
        return;
    }
    const Cifras c(x);
    const std::string_view digitos = c.Digitos();
    const std::size_t signo = c.Negativo() && digitos != "0" ? 1 : 0;
    if (digitos.size() + signo > destino.size()) {
        std::fill(destino.begin(), destino.end(), '*');
        return;
    }
    const auto primero = destino.end() - static_cast<std::ptrdiff_t>(digitos.size());
    std::fill(destino.begin(), primero - static_cast<std::ptrdiff_t>(signo), ' ');
    if (signo) primero[-1] = '-';
    std::copy(digitos.begin(), digitos.end(), primero);
}

// STRZERO of a whole number from 0 up: its digits from the last one, two at
// a time, zeros in front; asterisks when they need more positions than
// destino has.
void CerosYCifras(std::span<char> destino, std::uint64_t n) {
    static constexpr char kPares[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    std::size_t fin = destino.size();
    for (; fin >= 2; fin -= 2) {
        const char* par = kPares + 2 * (n % 100);
        n /= 100;
        destino[fin - 2] = par[0];
        destino[fin - 1] = par[1];
    }
    if (fin == 1) {
        destino[0] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (n != 0) std::fill(destino.begin(), destino.end(), '*');
}

// What a "," of the picture becomes, given the count text written so far.
void AgregaSeparador(std::string& r) {
    const char previo = r.empty() ? ' ' : r.back();
    if (previo >= '0' && previo <= '9') {
        r += ',';
    } else if (previo == '*') {
        r += '*';
    } else if (previo == '-') {
        r.back() = ' ';
        r += '-';
    } else {
        r += ' ';
    }
}

// What LTRIM and EMPTY drop (TRIM drops only trailing ' ').
bool EsBlanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view LTrimVista(std::string_view t) {
    std::size_t primero = 0;
    while (primero < t.size() && EsBlanco(t[primero])) ++primero;
    return t.substr(primero);
}

std::size_t ATamano(long n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Whether a * b fits 64 bits; each bound is divided by a factor so that nothing overflows.
bool ProductoCabe(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t maximo = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t minimo = std::numeric_limits<std::int64_t>::min();
    if (a == 0 || b == 0) return true;
    if (a > 0) return b > 0 ? a <= maximo / b : b >= minimo / a;
    return b > 0 ? a >= minimo / b : b >= maximo / a;
}

bool CabeEnEntero(double entero) {
    constexpr double limite = 0x1p63;
    return entero >= -limite && entero < limite;
}

}  // namespace

bool operator==(const Numero& a, const Numero& b) {
    if (a.esEntero() && b.esEntero()) return a.entero() == b.entero();
    if (a.esEntero() != b.esEntero()) {
        const std::int64_t n = a.esEntero() ? a.entero() : b.entero();
        const double x = a.esEntero() ? b.flotante() : a.flotante();
        return std::trunc(x) == x && CabeEnEntero(x) && static_cast<std::int64_t>(x) == n;
    }
    return a.flotante() == b.flotante();
}

std::string STRZERO(const Numero& x, int w) {
    std::string t(ATamano(w), ' ');
    STRZEROEn(t, x);
    return t;
}

void STRZEROEn(std::span<char> destino, const Numero& x) {
    if (x.esEntero() && x.entero() >= 0) return CerosYCifras(destino, static_cast<std::uint64_t>(x.entero()));
    TextoNumerico(destino, x);
    const auto menos = std::find(destino.begin(), destino.end(), '-');
    if (menos != destino.end()) *menos = ' ';
    for (char& c : destino) {
        if (c != ' ') break;
        c = '0';
    }
    if (menos != destino.end()) destino[0] = '-';
}

std::string TRANSFORM(const Numero& n, std::string_view picture) {
    std::string texto(static_cast<std::size_t>(std::count(picture.begin(), picture.end(), '#')), ' ');
    TextoNumerico(texto, n);
    std::string r;
    std::size_t siguiente = 0;
    for (const char p : picture) {
        if (p == '#') {
            r += texto[siguiente++];
        } else if (p == ',') {
            AgregaSeparador(r);
        } else {
            r += p;
        }
    }
    return r;
}

Numero VAL(std::string_view t) {
    const platform::text::LeadingNumber n = platform::text::ReadLeadingNumber(t);
    return n.whole ? Numero(n.integer) : Numero(n.floating);
}

void PADREn(std::span<char> destino, std::string_view t) {
    const std::size_t n = std::min(t.size(), destino.size());
    std::copy_n(t.begin(), n, destino.begin());
    std::fill(destino.begin() + static_cast<std::ptrdiff_t>(n), destino.end(), ' ');
}

void PADLEn(std::span<char> destino, std::string_view t, char fill) {
    if (t.size() >= destino.size()) return PADREn(destino, t);
    const std::size_t delante = destino.size() - t.size();
    std::fill_n(destino.begin(), delante, fill);
    std::copy(t.begin(), t.end(), destino.begin() + static_cast<std::ptrdiff_t>(delante));
}

void PADCEn(std::span<char> destino, std::string_view t) {
    if (t.size() >= destino.size()) return PADREn(destino, t);
    const std::size_t delante = (destino.size() - t.size()) / 2;
    std::fill_n(destino.begin(), delante, ' ');
    PADREn(destino.subspan(delante), t);
}

std::size_t STRTRANEn(std::span<char> destino, std::string_view t, std::string_view search,
                      std::string_view replacement) {
    std::size_t largo = 0;
    const auto agrega = [&destino, &largo](std::string_view parte) {
        if (largo < destino.size()) {
            const std::size_t cabe = std::min(parte.size(), destino.size() - largo);
            std::copy_n(parte.begin(), cabe, destino.begin() + static_cast<std::ptrdiff_t>(largo));
        }
        largo += parte.size();
    };
    std::size_t desde = 0;
    if (!search.empty()) {
        for (auto hallado = t.find(search); hallado != std::string_view::npos; hallado = t.find(search, desde)) {
            agrega(t.substr(desde, hallado - desde));
            agrega(replacement);
            desde = hallado + search.size();
        }
    }
    agrega(t.substr(desde));
    return largo;
}

void DTOSEn(std::span<char, 8> destino, const platform::Date& d) {
    if (d.empty()) return PADREn(destino, {});
    STRZEROEn(destino.first<4>(), d.year);
    STRZEROEn(destino.subspan<4, 2>(), d.month);
    STRZEROEn(destino.subspan<6, 2>(), d.day);
}

std::string PADR(std::string_view t, long n) {
    std::string r(ATamano(n), ' ');
    PADREn(r, t);
    return r;
}

std::string PADL(std::string_view t, long n, char fill) {
    std::string r(ATamano(n), ' ');
    PADLEn(r, t, fill);
    return r;
}

std::string PADC(std::string_view t, long n) {
    std::string r(ATamano(n), ' ');
    PADCEn(r, t);
    return r;
}

std::string SPACE(long n) { return PADR({}, n); }

std::string TRIM(std::string_view t) { return std::string(TRIMVista(t)); }

std::string_view TRIMVista(std::string_view t) {
    std::size_t fin = t.size();
    while (fin > 0 && t[fin - 1] == ' ') --fin;
    return t.substr(0, fin);
}

std::string LTRIM(std::string_view t) { return std::string(LTrimVista(t)); }

std::string ALLTRIM(std::string_view t) { return std::string(ALLTRIMVista(t)); }

std::string_view ALLTRIMVista(std::string_view t) { return LTrimVista(TRIMVista(t)); }

std::string STRTRAN(std::string_view t, std::string_view search, std::string_view replacement) {
    std::string r(STRTRANEn({}, t, search, replacement), ' ');
    STRTRANEn(r, t, search, replacement);
    return r;
}

bool EMPTY(std::string_view t) { return LTrimVista(t).empty(); }

std::string LEFT(std::string_view t, long n) { return std::string(LEFTVista(t, n)); }

std::string_view LEFTVista(std::string_view t, long n) { return t.substr(0, ATamano(n)); }

std::string RIGHT(std::string_view t, long n) {
    const std::size_t cuenta = std::min(ATamano(n), t.size());
    return std::string(t.substr(t.size() - cuenta));
}

long RAT(std::string_view search, std::string_view t) {
    if (search.empty()) return 0;
    const auto hallado = t.rfind(search);
    return hallado == std::string_view::npos ? 0 : static_cast<long>(hallado + 1);
}

std::string LOWER(std::string_view t) {
    std::string r(t);
    std::transform(r.begin(), r.end(), r.begin(), platform::text::LowerAscii);
    return r;
}

bool IgualExacto(std::string_view a, std::string_view b) { return a == b; }

bool IgualNoExacto(std::string_view l, std::string_view r) { return l.starts_with(r); }

long ASCAN(std::span<const std::string> list, std::string_view x) {
    return ASCAN(list, [x](const std::string& elemento) { return IgualNoExacto(elemento, x); });
}

Numero INT(const Numero& x) {
    if (x.esEntero()) return x;
    // 1 + 2^-52: a value just below a whole number, by rounding noise, counts as that number.
    const double cortado = std::trunc(x.flotante() * (1 + 0x1p-52));
    if (!CabeEnEntero(cortado)) return cortado;
    return static_cast<std::int64_t>(cortado);
}

Numero Resto(const Numero& a, const Numero& b) {
    if (a.esEntero() && b.esEntero()) {
        // By -1 the remainder is 0; computing it could overflow for the lowest 64-bit value.
        if (b.entero() == 0 || b.entero() == -1) return 0;
        return a.entero() % b.entero();
    }
    if (b.comoDouble() == 0) return 0.0;
    return std::fmod(a.comoDouble(), b.comoDouble());
}

Numero Division(const Numero& a, const Numero& b) {
    if (b.comoDouble() == 0) return 0.0;
    return a.comoDouble() / b.comoDouble();
}

Numero Producto(const Numero& a, const Numero& b) {
    if (a.esEntero() && b.esEntero() && ProductoCabe(a.entero(), b.entero())) return a.entero() * b.entero();
    return a.comoDouble() * b.comoDouble();
}

std::string DTOS(const platform::Date& d) {
    std::string r(8, ' ');
    DTOSEn(std::span<char, 8>(r.data(), 8), d);
    return r;
}

platform::Date DATE() { return platform::clock().today(); }

double SECONDS() { return platform::clock().secondsSinceMidnight(); }

}  // namespace quendral
