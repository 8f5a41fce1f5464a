#include "Quendral/formato.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quendral {
namespace {

constexpr std::string_view kBlancos = " \t\n\r";        // what the trims and EMPTY drop
constexpr std::string_view kAntesDeNumero = " \t\n\v\f\r";  // what VAL skips

// The digits of a number's magnitude, rounded to a whole number, and its sign.
struct Cifras {
    std::string digitos;
    bool negativo = false;
};

// Digits of an integral double of any size; to_chars writes them exactly.
std::string DigitosDeEnteroFlotante(double entero) {
    char buffer[std::numeric_limits<double>::max_exponent10 + 2];
    const auto fin = std::to_chars(buffer, buffer + sizeof buffer, entero, std::chars_format::fixed, 0).ptr;
    return std::string(buffer, fin);
}

// The first n digits of a fraction in [0, 1), each the whole part of the
// remaining fraction times 10 in double precision. Rounding is decided on
// these digits, not on the exact binary value, and amounts depend on that.
std::string DigitosDeFraccion(double fraccion, int n) {
    std::string digitos;
    for (int i = 0; i < n; ++i) {
        const double producto = fraccion * 10;
        const double digito = std::floor(producto);
        digitos += static_cast<char>('0' + static_cast<int>(digito));
        fraccion = producto - digito;
    }
    return digitos;
}

// Whether a magnitude whose whole part has k digits (0 for a whole part of 0)
// rounds up: from a first fraction digit of 5, or from 4 followed by nines up
// to fraction digit 16 - k and a digit of 2 or more at 17 - k, which makes a
// double lying just below a half (1.005 * 100 = 100.49999999999999) count as
// the half.
bool RedondeaHaciaArriba(double fraccion, std::size_t k) {
    const bool casiMedio = k >= 1 && k <= 16;
    const int n = casiMedio ? static_cast<int>(17 - k) : 1;
    const std::string d = DigitosDeFraccion(fraccion, n);
    if (d[0] >= '5') return true;
    if (!casiMedio || d[0] != '4') return false;
    const auto medio = std::string_view(d).substr(1, d.size() >= 2 ? d.size() - 2 : 0);
    return medio.find_first_not_of('9') == std::string_view::npos && d.back() >= '2';
}

// Adds 1 to the last digit, carrying to the left; a carry in front of the first digit writes a new 1.
void SumaUno(std::string& digitos) {
    for (auto i = digitos.rbegin(); i != digitos.rend(); ++i) {
        if (*i != '9') {
            ++*i;
            return;
        }
        *i = '0';
    }
    digitos.insert(digitos.begin(), '1');
}

std::string DigitosRedondeados(double magnitud) {
    const double entero = std::floor(magnitud);
    std::string digitos = DigitosDeEnteroFlotante(entero);
    if (RedondeaHaciaArriba(magnitud - entero, entero == 0 ? 0 : digitos.size())) SumaUno(digitos);
    return digitos;
}

Cifras CifrasDe(const Numero& x) {
    if (x.esEntero()) {
        const std::int64_t n = x.entero();
        // Negated in unsigned arithmetic so that the lowest 64-bit value keeps its digits.
        const std::uint64_t magnitud = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
        return {std::to_string(magnitud), n < 0};
    }
    const double v = x.flotante();
    return {DigitosRedondeados(std::fabs(v)), v < 0};
}

// The number right-aligned in w positions behind blanks, "-" just before the
// first digit of a negative number that does not round to 0; w asterisks when
// it needs more than w positions. Infinities and NaN never fit.
std::string TextoNumerico(const Numero& x, int w) {
    if (w < 1) return {};
    const std::string asteriscos(static_cast<std::size_t>(w), '*');
    if (!x.esEntero() && !std::isfinite(x.flotante())) return asteriscos;
    const Cifras c = CifrasDe(x);
    const std::string texto = c.negativo && c.digitos != "0" ? "-" + c.digitos : c.digitos;
    if (texto.size() > asteriscos.size()) return asteriscos;
    return std::string(asteriscos.size() - texto.size(), ' ') + texto;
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

// The digits of VAL: one whole number while it fits 64 bits, then a double.
class LecturaDeDigitos {
public:
    void Agrega(int digito) {
        if (cabe_ && entero_ <= (std::numeric_limits<std::int64_t>::max() - digito) / 10) {
            entero_ = entero_ * 10 + digito;
            return;
        }
        if (cabe_) flotante_ = static_cast<double>(entero_);
        cabe_ = false;
        flotante_ = flotante_ * 10 + digito;
    }
    bool Cabe() const { return cabe_; }
    std::int64_t Entero() const { return entero_; }
    double Flotante() const { return cabe_ ? static_cast<double>(entero_) : flotante_; }

private:
    std::int64_t entero_ = 0;
    double flotante_ = 0;
    bool cabe_ = true;
};

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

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
    std::string t = TextoNumerico(x, w);
    const auto menos = t.find('-');
    if (menos != std::string::npos) t[menos] = ' ';
    for (char& c : t) {
        if (c != ' ') break;
        c = '0';
    }
    if (menos != std::string::npos) t[0] = '-';
    return t;
}

std::string TRANSFORM(const Numero& n, std::string_view picture) {
    const auto ancho = std::count(picture.begin(), picture.end(), '#');
    const std::string texto = TextoNumerico(n, static_cast<int>(ancho));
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
    std::size_t i = std::min(t.find_first_not_of(kAntesDeNumero), t.size());
    const bool negativo = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    LecturaDeDigitos digitos;
    bool punto = false;
    double divisor = 1;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !punto) {
            punto = true;
        } else if (EsDigito(t[i])) {
            digitos.Agrega(t[i] - '0');
            if (punto) divisor *= 10;
        } else {
            break;
        }
    }
    if (!punto && digitos.Cabe()) return negativo ? -digitos.Entero() : digitos.Entero();
    const double valor = digitos.Flotante() / divisor;
    return negativo ? -valor : valor;
}

std::string PADR(std::string_view t, long n) {
    const std::size_t ancho = ATamano(n);
    if (t.size() >= ancho) return std::string(t.substr(0, ancho));
    return std::string(t) + std::string(ancho - t.size(), ' ');
}

std::string PADL(std::string_view t, long n, char fill) {
    const std::size_t ancho = ATamano(n);
    if (t.size() >= ancho) return std::string(t.substr(0, ancho));
    return std::string(ancho - t.size(), fill) + std::string(t);
}

std::string PADC(std::string_view t, long n) {
    const std::size_t ancho = ATamano(n);
    if (t.size() >= ancho) return std::string(t.substr(0, ancho));
    const std::size_t delante = (ancho - t.size()) / 2;
    return std::string(delante, ' ') + std::string(t) + std::string(ancho - t.size() - delante, ' ');
}

std::string SPACE(long n) { return std::string(ATamano(n), ' '); }

std::string TRIM(std::string_view t) {
    const auto ultimo = t.find_last_not_of(' ');
    return ultimo == std::string_view::npos ? std::string() : std::string(t.substr(0, ultimo + 1));
}

std::string LTRIM(std::string_view t) {
    const auto primero = t.find_first_not_of(kBlancos);
    return primero == std::string_view::npos ? std::string() : std::string(t.substr(primero));
}

std::string ALLTRIM(std::string_view t) { return LTRIM(TRIM(t)); }

std::string STRTRAN(std::string_view t, std::string_view search, std::string_view replacement) {
    if (search.empty()) return std::string(t);
    std::string r;
    std::size_t desde = 0;
    for (auto hallado = t.find(search); hallado != std::string_view::npos; hallado = t.find(search, desde)) {
        r.append(t.substr(desde, hallado - desde)).append(replacement);
        desde = hallado + search.size();
    }
    return r.append(t.substr(desde));
}

bool EMPTY(std::string_view t) { return t.find_first_not_of(kBlancos) == std::string_view::npos; }

std::string LEFT(std::string_view t, long n) { return std::string(t.substr(0, ATamano(n))); }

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
    for (char& c : r) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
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
    if (d.empty()) return SPACE(8);
    return STRZERO(d.year, 4) + STRZERO(d.month, 2) + STRZERO(d.day, 2);
}

platform::Date DATE() { return platform::clock().today(); }

double SECONDS() { return platform::clock().secondsSinceMidnight(); }

}  // namespace quendral
