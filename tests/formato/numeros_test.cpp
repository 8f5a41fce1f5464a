// Number primitives: the number text behind STRZERO and TRANSFORM (rounding,
// sign, asterisks), VAL, the arithmetic and the date text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "Quendral/formato.h"
#include "platform/clock/clock.h"

namespace quendral {

// Failure messages show the kind and the full double of a number.
void PrintTo(const Numero& n, std::ostream* os) {
    // Google Test finds PrintTo in the namespace of Numero. %.17g prints enough digits to tell any
    // two doubles apart, so near-half cases show their true value.
    if (n.esEntero()) {
        *os << "entero " << n.entero();
        return;
    }
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.17g", n.flotante());
    *os << "flotante " << texto;
}

namespace {

constexpr std::int64_t kMaximo = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinimo = std::numeric_limits<std::int64_t>::min();

struct CasoStrzero {
    Numero x;
    int w;
    std::string esperado;
};

// Each failure message shows the number with its kind, through PrintTo, together with the width.
void RevisaStrzero(const std::vector<CasoStrzero>& casos) {
    for (const auto& c : casos) {
        EXPECT_EQ(STRZERO(c.x, c.w), c.esperado) << testing::PrintToString(c.x) << " in width " << c.w;
    }
}

TEST(Strzero, PadsRoundsAndOverflows) {
    // Halves round away from zero (12.5 to 013, 13.5 to 014). The sign takes a place in the width:
    // -5 fits in width 2 but not in width 1. A value too wide after rounding fills the width with
    // asterisks, as 999.5 does in width 3 once it becomes 1000. NaN and infinities do too.
    RevisaStrzero({
        {0, 1, "0"},
        {7, 7, "0000007"},
        {1234567, 7, "1234567"},
        {999, 3, "999"},
        {1000, 3, "***"},
        {-12, 3, "-12"},
        {12.5, 3, "013"},
        {13.5, 3, "014"},
        {2.5, 1, "3"},
        {-2.5, 3, "-03"},
        {-0.4, 2, "00"},
        {-0.5, 2, "-1"},
        {12345678.5, 8, "12345679"},
        {99999999.5, 8, "********"},
        {999.5, 3, "***"},
        {-5, 3, "-05"},
        {-5, 2, "-5"},
        {-5, 1, "*"},
        {-123, 3, "***"},
        {-0.0, 2, "00"},
        {123.49, 5, "00123"},
        {kMaximo, 10, "**********"},
        {kMinimo, 10, "**********"},
        {std::nan(""), 4, "****"},
        {std::numeric_limits<double>::infinity(), 4, "****"},
        {-std::numeric_limits<double>::infinity(), 4, "****"},
        {1e300, 10, "**********"},
    });
}

// Amounts of the payroll file: the amount times 100 as the real double
// product, eight digits. Several products lie just below a half.
TEST(Strzero, AmountTimesHundredRoundsOnDecimalDigits) {
    // 1.005 times 100 as a double lies just below 100.5, yet it gives 101, as 0.145 and 2.675 do.
    // 999999.995 rounds past eight digits into asterisks.
    const auto centavos = [](double importe) { return Producto(importe, 100); };
    RevisaStrzero({
        {centavos(0.0049), 8, "00000000"},
        {centavos(0.005), 8, "00000001"},
        {centavos(0.29), 8, "00000029"},
        {centavos(1.005), 8, "00000101"},
        {centavos(1.015), 8, "00000102"},
        {centavos(0.145), 8, "00000015"},
        {centavos(2.675), 8, "00000268"},
        {centavos(1234.56), 8, "00123456"},
        {centavos(999999.99), 8, "99999999"},
        {centavos(999999.995), 8, "********"},
        {centavos(1000000.0), 8, "********"},
        {Producto(1000000, 100), 8, "********"},
        {centavos(-1.005), 8, "-0000101"},
    });
}

// The near-half rule holds only with a whole part of at least one digit, a
// first fraction digit 4, nines up to digit 16 - k and 2 or more at 17 - k.
TEST(Strzero, NearHalfRuleNeedsTheWholeRunOfNines) {
    // Each case breaks one condition of the rule in turn, and the result then falls back to plain
    // rounding of the double.
    RevisaStrzero({
        {0.49999999999999994, 1, "0"},   // no whole digit: never a near half
        {1.4999999999999998, 1, "2"},    // nines to digit 15, digit 16 is 7
        {4.4999999999999991, 1, "4"},    // nines to digit 15, digit 16 is 1
        {12.499999999999996, 2, "13"},   // nines to digit 14, digit 15 is 6
        {12.499999999999989, 2, "12"},   // digit 14 is 8
        {123.49999999999997, 3, "124"},
        {12.39999999999999, 2, "12"},    // first fraction digit 3
    });
}

TEST(Strzero, WholeAndFloatingOfEqualValueGiveEqualText) {
    // 100000000 and -999999999 need 9 and 10 places, so the smaller widths also compare the
    // asterisk text.
    for (const std::int64_t n : {0L, 1L, -1L, 9L, -9L, 99L, 100L, -100L, 4285L, 99999999L, 100000000L, -999999999L}) {
        for (int w = 1; w <= 10; ++w) {
            EXPECT_EQ(STRZERO(n, w), STRZERO(static_cast<double>(n), w)) << n << " in width " << w;
            EXPECT_EQ(TRANSFORM(n, "###,###"), TRANSFORM(static_cast<double>(n), "###,###")) << n;
        }
    }
}

// Whole numbers from 0 up take their own path: the digits around each power
// of ten, up to where doubles stop being whole, at every width.
TEST(Strzero, WholeNumbersAroundEveryPowerOfTenMatchTheirDoubles) {
    // The largest n here, 2 × 10^15 + 7, is below 2^53, so every value converts to a double
    // exactly. Width 0 is included.
    for (std::int64_t potencia = 1; potencia <= 1000000000000000; potencia *= 10) {
        for (const std::int64_t n : {potencia - 1, potencia, potencia + 1, 2 * potencia + 7}) {
            for (int w = 0; w <= 18; ++w) {
                EXPECT_EQ(STRZERO(n, w), STRZERO(static_cast<double>(n), w)) << n << " in width " << w;
            }
        }
    }
}

TEST(Transform, CountTextPlacesCommaSignAndAsterisks) {
    // "###,###" gives seven places, right-aligned, with a comma before the thousands. -99999 takes
    // all seven as "-99,999", while -100000 needs eight and gives asterisks. 999.5 first rounds to
    // 1000, which then takes the comma.
    const struct {
        Numero n;
        std::string esperado;
    } casos[] = {
        {0, "      0"},
        {1, "      1"},
        {999, "    999"},
        {1000, "  1,000"},
        {12345, " 12,345"},
        {999999, "999,999"},
        {1000000, "*******"},
        {1234567, "*******"},
        {-5, "     -5"},
        {-123, "   -123"},
        {-1234, " -1,234"},
        {-99999, "-99,999"},
        {-100000, "*******"},
        {999.5, "  1,000"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TRANSFORM(c.n, "###,###"), c.esperado) << testing::PrintToString(c.n);
    }
}

TEST(Val, ScansSignDigitsAndOnePoint) {
    // Leading white space is skipped. The sign must touch the digits. The scan stops at the first
    // character that is not a digit or the first point. The result is whole unless a point was
    // read or the digits overflow 64 bits, as with twenty nines, which give a floating 1e20.
    const struct {
        std::string texto;
        Numero esperado;
        bool entero;
    } casos[] = {
        {"", 0, true},
        {"   42", 42, true},
        {"\t42", 42, true},
        {"\n\v\f\r 42", 42, true},
        {"0015", 15, true},
        {"12 3", 12, true},
        {"12A", 12, true},
        {"A12", 0, true},
        {"1.5", 1.5, false},
        {".5", 0.5, false},
        {"1.2.3", 1.2, false},
        {"-7", -7, true},
        {"+7", 7, true},
        {"- 7", 0, true},
        {"--7", 0, true},
        {"1,234", 1, true},
        {"1e5", 1, true},
        {"0.1", 0.1, false},
        {"-2.50", -2.5, false},
        {"9223372036854775807", kMaximo, true},
        {"99999999999999999999", 1e20, false},
    };
    for (const auto& c : casos) {
        const Numero v = VAL(c.texto);
        EXPECT_EQ(v.esEntero(), c.entero) << '\'' << c.texto << '\'';
        EXPECT_EQ(v.comoDouble(), c.esperado.comoDouble()) << '\'' << c.texto << '\'';
        // Whole results are also compared as exact integers, because doubles lose digits above
        // 2^53.
        if (c.entero && v.esEntero()) {
            EXPECT_EQ(v.entero(), c.esperado.entero()) << '\'' << c.texto << '\'';
        }
    }
}

TEST(Numero, ExactComparisonIsEqualityOfValue) {
    EXPECT_TRUE(Numero(3) == Numero(3.0));
    EXPECT_TRUE(Numero(3.0) == Numero(3));
    EXPECT_FALSE(Numero(3) == Numero(3.5));
    EXPECT_FALSE(Numero(3) == Numero(4));
    EXPECT_TRUE(Numero(0.5) == Numero(0.5));
    // 2^63 is not the largest whole number, though both convert to the same double.
    EXPECT_FALSE(Numero(kMaximo) == Numero(0x1p63));
    // NaN equals nothing, not even zero.
    EXPECT_FALSE(Numero(std::nan("")) == Numero(0));
}

TEST(Int, CutsTowardsZeroAfterScaling) {
    const struct {
        Numero x;
        std::int64_t esperado;
    } casos[] = {
        {4285.71, 4285},
        {-0.08, 0},
        {2.9999999999999996, 3},
        {-2.9999999999999996, -3},
        {59.999, 59},
        {2.999999999999999, 2},
        {-7.5, -7},
        {kMinimo, kMinimo},
        {Division(119, 60), 1},
        {Division(-65, 60), -1},
    };
    for (const auto& c : casos) {
        const Numero r = INT(c.x);
        ASSERT_TRUE(r.esEntero()) << testing::PrintToString(c.x);
        EXPECT_EQ(r.entero(), c.esperado) << testing::PrintToString(c.x);
    }
    // Beyond 64 bits the cut value stays a floating one.
    EXPECT_FALSE(INT(1e300).esEntero());
    EXPECT_DOUBLE_EQ(INT(1e300).comoDouble(), 1e300);
}

struct CasoAritmetica {
    Numero a;
    Numero b;
    Numero esperado;
    bool entero;
};

// Each result is checked for its kind and its double value. When both are whole, the exact
// integers are compared too.
void RevisaOperacion(Numero (*operacion)(const Numero&, const Numero&), const std::vector<CasoAritmetica>& casos) {
    for (const auto& c : casos) {
        const Numero r = operacion(c.a, c.b);
        const std::string caso = testing::PrintToString(c.a) + ", " + testing::PrintToString(c.b);
        EXPECT_EQ(r.esEntero(), c.entero) << caso;
        EXPECT_EQ(r.comoDouble(), c.esperado.comoDouble()) << caso;
        if (c.entero && r.esEntero()) {
            EXPECT_EQ(r.entero(), c.esperado.entero()) << caso;
        }
    }
}

TEST(Arithmetic, RemainderTakesTheSignOfA) {
    // The remainder takes the sign of the first operand, as in 5 and -3 giving 2. kMinimo and -1
    // give 0. A zero divisor gives 0, whole or floating like the first operand.
    RevisaOperacion(Resto, {
        {125, 60, 5, true},
        {-5, 60, -5, true},
        {-65, 60, -5, true},
        {86399, 60, 59, true},
        {90000, 86400, 3600, true},
        {5, -3, 2, true},
        {7.5, 2, 1.5, false},
        {-7.5, 2, -1.5, false},
        {kMinimo, -1, 0, true},
        {7, 0, 0, true},
        {7.5, 0, 0, false},
    });
}

TEST(Arithmetic, DivisionIsAlwaysFloating) {
    // Even 120 / 60 comes back floating. Division by zero gives 0.0.
    RevisaOperacion(Division, {
        {7, 2, 3.5, false},
        {119, 60, 119.0 / 60.0, false},
        {120, 60, 2.0, false},
        {-65, 60, -65.0 / 60.0, false},
        {7, 0, 0.0, false},
        {7.5, 0.0, 0.0, false},
    });
}

TEST(Arithmetic, ProductIsExactForWholeNumbers) {
    // 3037000499 squared just fits in 64 bits and stays whole. Products that overflow, such as
    // kMaximo times 2 or kMinimo times -1, become floating. A floating operand gives the plain
    // double product: 0.29 times 100 is 28.999999999999996.
    RevisaOperacion(Producto, {
        {3, 4, 12, true},
        {-3, 4, -12, true},
        {3037000499L, 3037000499L, 9223372030926249001L, true},
        {kMaximo, 1, kMaximo, true},
        {kMinimo, 1, kMinimo, true},
        {kMaximo, 2, 2.0 * 0x1p63, false},
        {kMinimo, -1, 0x1p63, false},
        {-1, kMinimo, 0x1p63, false},
        {4294967296L, 4294967296L, 0x1p64, false},
        {0.29, 100, 28.999999999999996, false},
        {2, 0.5, 1.0, false},
    });
}

TEST(Dates, DtosWritesYearMonthDay) {
    const struct {
        platform::Date d;
        std::string esperado;
    } casos[] = {
        {{2009, 11, 12}, "20091112"},
        {{}, "        "},
        {{5, 1, 2}, "00050102"},
        {{9999, 12, 31}, "99991231"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DTOS(c.d), c.esperado) << c.d.year << '-' << c.d.month << '-' << c.d.day;
    }
}

}  // namespace
}  // namespace quendral
