#pragma once
// Text and number primitives with which every payroll-file field and every
// window text is made. Text is bytes (Windows-1252 as the tables hold it):
// lengths, widths and positions count bytes, positions count from 1.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/clock/clock.h"

namespace quendral {

// A number is either a whole number (64-bit) or a floating value; every
// primitive gives the same text for both when they are equal.
class Numero {
public:
    Numero() : valor_(std::int64_t{0}) {}
    Numero(int n) : valor_(std::int64_t{n}) {}
    Numero(long n) : valor_(std::int64_t{n}) {}
    Numero(long long n) : valor_(std::int64_t{n}) {}
    Numero(double x) : valor_(x) {}

    bool esEntero() const { return std::holds_alternative<std::int64_t>(valor_); }
    std::int64_t entero() const { return std::get<std::int64_t>(valor_); }
    double flotante() const { return std::get<double>(valor_); }
    // The value as a double, whatever its kind.
    double comoDouble() const {
        return esEntero() ? static_cast<double>(entero()) : flotante();
    }

private:
    std::variant<std::int64_t, double> valor_;
};

// Exact comparison of two numbers: equality of value.
bool operator==(const Numero& a, const Numero& b);

// Zero-padded number of width w (1 to 10), or w asterisks when it does not fit.
std::string STRZERO(const Numero& x, int w);
// STRZERO(x, destino.size()) written into destino, without allocating: the
// payroll records write one number per record.
void STRZEROEn(std::span<char> destino, const Numero& x);
// Count text with the picture "###,###": exactly 7 characters.
std::string TRANSFORM(const Numero& n, std::string_view picture);
// The number at the start of a text, 0 when there is none.
Numero VAL(std::string_view t);

// The filling, cutting and removal rules write into a caller's span, so
// that a payroll record is built in place; the xBase names that return a new
// text are these same rules over a text of the width asked for.
//
// PADR(t, destino.size()): t cut, or followed by blanks, to fill destino.
void PADREn(std::span<char> destino, std::string_view t);
// PADL(t, destino.size(), fill): t preceded by fill, or cut to its first characters.
void PADLEn(std::span<char> destino, std::string_view t, char fill);
// PADC(t, destino.size()): t centred, the odd blank behind it, or cut.
void PADCEn(std::span<char> destino, std::string_view t);
// t with every occurrence of search, from left to right and none
// overlapping, replaced: as much of it as destino holds is written from
// its start. Gives the length of the whole result.
std::size_t STRTRANEn(std::span<char> destino, std::string_view t, std::string_view search,
                      std::string_view replacement);
// DTOS(d) written into destino.
void DTOSEn(std::span<char, 8> destino, const platform::Date& d);

std::string PADR(std::string_view t, long n);
std::string PADL(std::string_view t, long n, char fill);
std::string PADC(std::string_view t, long n);
// PADR of the empty text.
std::string SPACE(long n);
std::string TRIM(std::string_view t);
// The part of t that TRIM keeps, without a copy.
std::string_view TRIMVista(std::string_view t);
std::string LTRIM(std::string_view t);
std::string ALLTRIM(std::string_view t);
// The part of t that ALLTRIM keeps, without a copy.
std::string_view ALLTRIMVista(std::string_view t);
std::string STRTRAN(std::string_view t, std::string_view search, std::string_view replacement);
bool EMPTY(std::string_view t);
std::string LEFT(std::string_view t, long n);
// The part of t that LEFT keeps, without a copy.
std::string_view LEFTVista(std::string_view t, long n);
std::string RIGHT(std::string_view t, long n);
long RAT(std::string_view search, std::string_view t);
std::string LOWER(std::string_view t);

// Exact comparison: same length and same bytes.
bool IgualExacto(std::string_view a, std::string_view b);
// Non-exact comparison: true when r is empty, or r is not longer than l and
// l begins with r.
bool IgualNoExacto(std::string_view l, std::string_view r);

// Position (from 1) of the first element that begins with the whole of x
// (non-exact comparison, element on the left); 0 when none.
long ASCAN(std::span<const std::string> list, std::string_view x);
// Position (from 1) of the first element for which test(element) is true; 0 when none.
// Only a test can take this form, so that a std::string to find goes to the form above.
template <class T, class Test>
    requires std::predicate<Test&, const T&>
long ASCAN(std::span<const T> list, Test test) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (test(list[i])) return static_cast<long>(i + 1);
    }
    return 0;
}

// Integer part towards zero; a floating value is first scaled by 1 + 2^-52.
Numero INT(const Numero& x);
// Remainder with the sign of a; by 0 it gives 0, as the run-time error handler does.
Numero Resto(const Numero& a, const Numero& b);
// Always a floating value; by 0 it gives 0, as the run-time error handler does.
Numero Division(const Numero& a, const Numero& b);
// Exact for two whole numbers; a double product otherwise.
Numero Producto(const Numero& a, const Numero& b);

// YYYYMMDD, or eight blanks for the empty date.
std::string DTOS(const platform::Date& d);
// Today's date by the process clock.
platform::Date DATE();
// Local time of day in seconds, with a fraction, by the process clock.
double SECONDS();

}  // namespace quendral
