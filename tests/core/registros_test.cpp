// Field rules of the payroll records, one table of cases per rule, each value
// checked at its positions in the 702-byte record. Records 02 and 03 are
// built by the run's own record writer, as the export run builds them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Quendral/registros.h"

namespace {

using quendral::Empleado;
using quendral::Numero;

// Positions count from 1, as the record layout gives them.
std::string En(const std::string& registro, std::size_t pos, std::size_t ancho) {
    // Positions count from 1, so position 21 of width 13 reads indices 20 to 32; a width past the
    // end of the record is shortened by substr.
    return registro.substr(pos - 1, ancho);
}

std::string Blancos(std::size_t n) { return std::string(n, ' '); }

// A text blank-filled to a field's width, as the source table stores it.
std::string Campo(const std::string& texto, std::size_t ancho) {
    // Blank-fills to the table width, e.g. Campo("123", 8) gives "123" and five blanks.
    return texto + Blancos(ancho - texto.size());
}

Empleado Base() {
    // Each case starts from this employee and changes a single field, so the other fields of the
    // record stay the same from case to case.
    return Empleado{Campo("GOML800115HMCMPS09", 18),
                    Campo("GOML800115AB3", 13),
                    Campo("123", 8),
                    Campo("G\xD3MEZ", 40),
                    Campo("L\xD3PEZ", 40),
                    Campo("LUIS ALBERTO", 40),
                    {1980, 1, 15},
                    "H",
                    "MC",
                    Campo("A.B 12", 15),
                    "0",
                    {2005, 3, 1}};
}

// The two residence codes fill positions 420 and 425 of every record 02 built here.
const quendral::Residencia kResidencia = quendral::ValoresResidencia("15007", "05010");

std::string Registro02(const Empleado& e, const quendral::Residencia& residencia = kResidencia) {
    // A fresh writer per record, prepared before the employee is written, as each helper here
    // does, so nothing from another case carries over.
    quendral::RegistrosCorrida registros;
    registros.Preparar(residencia);
    return registros.TextoEmpleado(e);
}

// Applies one change to the base employee, so a case differs from Base only in the field it sets.
std::string Registro02(const std::function<void(Empleado&)>& cambia) {
    Empleado e = Base();
    cambia(e);
    return Registro02(e);
}

// Record 03 of an amount of the employee whose person key is cCveCur.
std::string Registro03(const std::string& cCveCur, std::string_view cConcepto, const Numero& nImporte) {
    // Record 03 takes its person key from the employee the writer last wrote, so TextoEmpleado
    // must run first; its text is dropped and only its effect on the writer is used.
    quendral::RegistrosCorrida registros;
    registros.Preparar(kResidencia);
    Empleado e = Base();
    e.CCCVECUR = cCveCur;
    registros.TextoEmpleado(e);
    return registros.TextoImporte(cConcepto, nImporte);
}

void EsRegistroCompleto(const std::string& registro) {
    // The record is 700 content bytes plus CR LF. ASSERT ends the check on a wrong length, so
    // substr(700) never runs on a record too short for it.
    ASSERT_EQ(registro.size(), 702u);
    EXPECT_EQ(registro.substr(700), "\r\n");
}

struct CasoTexto {
    std::string valor;
    std::string esperado;
};

TEST(Registro02, RfcRule) {
    // The RFC fills positions 21 to 33. Twelve characters before the blanks keep only their first
    // 10, e.g. "MUNO750203K5 " gives "MUNO750203" and three blanks. Thirteen or more keep 13, and
    // fourteen keep 10. Shorter values are blank-filled.
    const std::vector<CasoTexto> casos = {
        {"GOML800115AB3", "GOML800115AB3"},
        {"MUNO750203K5 ", "MUNO750203   "},      // 12 characters: the first 10
        {"PERE690315   ", "PERE690315   "},      // 10 characters
        {Blancos(13), Blancos(13)},
        {" UNO750203K5X", " UNO750203K5X"},      // a leading blank counts
        {"GOML800115AB3  ", "GOML800115AB3"},    // 13 before the blanks of a wider field
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJ   "},     // 14 characters
        {"ABC", "ABC" + Blancos(10)},
    };
    for (const CasoTexto& c : casos) {
        SCOPED_TRACE("CCRFCEMP '" + c.valor + "'");
        const std::string r = Registro02([&](Empleado& e) { e.CCRFCEMP = c.valor; });
        EsRegistroCompleto(r);
        EXPECT_EQ(En(r, 21, 13), c.esperado);
    }
}

TEST(Registro02, StateNumberIsThePositionInTheStateList) {
    // The state number at position 200 is the code's position in the list as two digits. The match
    // is exact and case-sensitive, so "mc", "MC " and blanks give "00". The list runs past the 32
    // codes below: NE is entry 39.
    const std::vector<CasoTexto> casos = {
        {"AS", "01"}, {"MC", "15"}, {"DF", "09"}, {"ZS", "32"}, {"NE", "39"},
        {"XX", "00"}, {"mc", "00"}, {"  ", "00"}, {"MC ", "00"},
        {"C", "04"},   // one character: the first code that begins with it (CC)
        {"N", "18"},   // NT comes before NE
    };
    for (const CasoTexto& c : casos) {
        SCOPED_TRACE("CCCVEEDO '" + c.valor + "'");
        const std::string r = Registro02([&](Empleado& e) { e.CCCVEEDO = c.valor; });
        EXPECT_EQ(En(r, 200, 2), c.esperado);
    }
}

// Every code of the state list gives its own position; the empty entries 33
// to 38 never match, whatever one- or two-byte value the field holds.
TEST(Registro02, EveryStateCodeGivesItsPositionAndNoValueAnEmptyEntry) {
    // The 32 codes in list order; index i must give STRZERO(i + 1, 2), e.g. "MC" at index 14 gives
    // "15".
    const std::vector<std::string> codigos = {
        "AS", "BC", "BS", "CC", "CS", "CH", "CL", "CM", "DF", "DG", "GT", "GR", "HG", "JC", "MC", "MN",
        "MS", "NT", "NL", "OC", "PL", "QT", "QR", "SP", "SL", "SR", "TC", "TS", "TL", "VZ", "YN", "ZS"};
    for (std::size_t i = 0; i < codigos.size(); ++i) {
        const std::string r = Registro02([&](Empleado& e) { e.CCCVEEDO = codigos[i]; });
        EXPECT_EQ(En(r, 200, 2), quendral::STRZERO(static_cast<long>(i + 1), 2)) << codigos[i];
    }
    // One writer is reused for all 65,792 values, so this loop also checks that writing many
    // employees in a row does not change the state number.
    quendral::RegistrosCorrida registros;
    registros.Preparar(kResidencia);
    Empleado e = Base();
    std::vector<std::string> vacias;
    for (int largo = 1; largo <= 2; ++largo) {
        for (int valor = 0; valor < (largo == 1 ? 256 : 65536); ++valor) {
            // valor & 0xFF is the first byte and valor >> 8 the second, so every byte pair is
            // tried, zero bytes included.
            e.CCCVEEDO = std::string(1, static_cast<char>(valor & 0xFF));
            if (largo == 2) e.CCCVEEDO += static_cast<char>(valor >> 8);
            const std::string numero = En(registros.TextoEmpleado(e), 200, 2);
            if (numero >= "33" && numero <= "38") vacias.push_back(e.CCCVEEDO + " gives " + numero);
        }
    }
    // The streamed message is only built when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(vacias.empty()) << vacias.size() << " values, the first: " << vacias.front();
}

TEST(Registro02, CcbasesnCodes) {
    struct Caso {
        std::string valor, primero, segundo;
    };
    // Positions 507 and 564 take two codes. Only exactly "0" gives 01/01 and only exactly "S"
    // gives 02/00. Anything else, including "S " or "s", gives 02/01.
    const std::vector<Caso> casos = {
        {"0", "01", "01"}, {"S", "02", "00"}, {"N", "02", "01"}, {" ", "02", "01"},
        {"0 ", "02", "01"}, {"S ", "02", "01"}, {"s", "02", "01"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("CCBASESN '" + c.valor + "'");
        const std::string r = Registro02([&](Empleado& e) { e.CCBASESN = c.valor; });
        EXPECT_EQ(En(r, 507, 2), c.primero);
        EXPECT_EQ(En(r, 564, 2), c.segundo);
    }
}

TEST(Registro02, PeriodsLeaveTheNames) {
    // With its periods removed this name is 50 characters up to the first Y after GARZA, so the
    // rest is cut.
    const std::string largo = "ESPINOSA. DE LOS MONTEROS Y VILLASE\xD1OR DE LA GARZA.Y.ARRI\xC1GA";
    // Each name's 40-byte field loses its periods and is blank-filled to 50, at positions 42, 92
    // and 142. Commas stay.
    const std::vector<CasoTexto> casos = {
        {Campo("DE LA O.", 40), Campo("DE LA O", 50)},
        {Campo("S. A. N.", 40), Campo("S A N", 50)},
        {Campo("MU\xD1OZ, JR", 40), Campo("MU\xD1OZ, JR", 50)},
        {Blancos(40), Blancos(50)},
        {largo, "ESPINOSA DE LOS MONTEROS Y VILLASE\xD1OR DE LA GARZAY"},
    };
    for (const CasoTexto& c : casos) {
        SCOPED_TRACE("name '" + c.valor + "'");
        const std::string pat = Registro02([&](Empleado& e) { e.CCAPEPAT = c.valor; });
        const std::string mat = Registro02([&](Empleado& e) { e.CCAPEMAT = c.valor; });
        const std::string nom = Registro02([&](Empleado& e) { e.CCNOMBRE = c.valor; });
        EXPECT_EQ(En(pat, 42, 50), c.esperado);
        EXPECT_EQ(En(mat, 92, 50), c.esperado);
        EXPECT_EQ(En(nom, 142, 50), c.esperado);
    }
}

TEST(Registro02, CategoryLosesBlanksThenPeriods) {
    // The category at position 525 loses blanks, then periods, and is blank-filled or cut to 15.
    // For example, "A.B 12" gives "AB12" and 11 blanks, and 17 letters keep their first 15.
    const std::vector<CasoTexto> casos = {
        {Campo("A.B 12", 15), "AB12" + Blancos(11)},
        {Campo("PROF. TIT. C", 15), "PROFTITC" + Blancos(7)},
        {Campo("INTEND.", 15), "INTEND" + Blancos(9)},
        {Blancos(15), Blancos(15)},
        {"A B C D E F G H I J K L M N O P Q", "ABCDEFGHIJKLMNO"},
    };
    for (const CasoTexto& c : casos) {
        SCOPED_TRACE("CCCATEMP '" + c.valor + "'");
        const std::string r = Registro02([&](Empleado& e) { e.CCCATEMP = c.valor; });
        EXPECT_EQ(En(r, 525, 15), c.esperado);
    }
}

TEST(Registro02, EmployeeKey) {
    // The employee key at position 34 is the field's numeric value zero-padded to 8 digits. 12.5
    // rounds to 13 and 12.4 to 12. Letters give zero and a minus sign takes the first digit's
    // place. Nine digits do not fit and give eight asterisks.
    const std::vector<CasoTexto> casos = {
        {"123     ", "00000123"}, {Blancos(8), "00000000"}, {"99999999", "99999999"},
        {"-5      ", "-0000005"}, {"12.5    ", "00000013"}, {"12.4    ", "00000012"},
        {"00042   ", "00000042"}, {" 88     ", "00000088"}, {"ABC     ", "00000000"},
        {"123456789", "********"},
    };
    for (const CasoTexto& c : casos) {
        SCOPED_TRACE("CCCVEEMP '" + c.valor + "'");
        const std::string r = Registro02([&](Empleado& e) { e.CCCVEEMP = c.valor; });
        EXPECT_EQ(En(r, 34, 8), c.esperado);
    }
}

TEST(Registro02, Dates) {
    struct Caso {
        platform::Date fecha;
        std::string esperado;
    };
    // Both dates are written as year, month and day in 8 digits, at 192 for birth and 207 for
    // entry; an empty date gives 8 blanks.
    const std::vector<Caso> casos = {
        {{2009, 11, 12}, "20091112"}, {{1969, 3, 5}, "19690305"}, {{}, Blancos(8)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        const std::string nac = Registro02([&](Empleado& e) { e.CDFECNAC = c.fecha; });
        const std::string ing = Registro02([&](Empleado& e) { e.CDFECING = c.fecha; });
        EXPECT_EQ(En(nac, 192, 8), c.esperado);
        EXPECT_EQ(En(ing, 207, 8), c.esperado);
    }
}

TEST(Registro02, PersonKeyAndSexAreCutOrFilled) {
    const std::string r = Registro02([](Empleado& e) {
        e.CCCVECUR = "ABCDEFGHIJKLMNOPQRSTUV";
        e.CCCVESEX = "MX";
    });
    // After the record type "02", the person key fills positions 3 to 20, cut to 18 characters;
    // the sex at 205 keeps only its first character.
    EXPECT_EQ(En(r, 1, 20), "02ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(En(r, 205, 1), "M");
    const std::string corto = Registro02([](Empleado& e) { e.CCCVECUR = "AB"; });
    // A short person key is blank-filled to 18.
    EXPECT_EQ(En(corto, 3, 18), "AB" + Blancos(16));
}

TEST(Registro02, FixedFieldsAndResidenceValues) {
    const std::string r = Registro02([](Empleado&) {});
    EsRegistroCompleto(r);
    // Together with the employee fields tested above, these entries cover positions 1 to 700 once
    // each.
    const std::vector<std::pair<std::size_t, std::string>> fijos = {
        {1, "02"},
        {202, "MEX"},
        {206, "0"},
        {215, Campo("Sin indicar", 65)},
        {280, Campo("SN", 65)},
        {345, Blancos(10)},
        {355, Campo("Sin indicar", 65)},
        {420, "15007"},
        {425, "05010"},
        {430, "MC"},
        {432, "MEX"},
        {435, Blancos(16)},
        {451, "5  "},
        {454, Campo("5", 13)},
        {467, Blancos(40)},
        {509, Blancos(16)},
        {540, "0001"},
        {544, "1"},
        {545, "000000000"},
        {554, "0000000000"},
        {566, Blancos(4)},
        {570, Blancos(131)},
    };
    for (const auto& [pos, texto] : fijos) {
        EXPECT_EQ(En(r, pos, texto.size()), texto) << "at position " << pos;
    }
}

TEST(Registro02, ResidenceCodesArePaddedWithZerosOrCut) {
    const Empleado e = Base();
    // Each residence code is zero-filled on the left to five characters or cut to its first five.
    // For example, "7" and "501" give "00007" and "00501", while "0501099" gives "05010".
    const std::string corto = Registro02(e, quendral::ValoresResidencia("7", "501"));
    EXPECT_EQ(En(corto, 420, 10), "0000700501");
    const std::string largo = Registro02(e, quendral::ValoresResidencia("15***9", "0501099"));
    EXPECT_EQ(En(largo, 420, 10), "15***05010");
}

TEST(Registro02, TableBytesAreCopiedUnchanged) {
    const std::string r = Registro02([](Empleado& e) {
        // High bytes and control characters reach the record as they are, with no recoding.
        e.CCAPEPAT = Campo("\x80\xC1\xD1\xFF\x01\t", 40);
    });
    EXPECT_EQ(En(r, 42, 6), "\x80\xC1\xD1\xFF\x01\t");
}

TEST(Registro01, HeaderRecord) {
    struct Caso {
        std::string clave;
        platform::Date fecha;
        std::string inicio;
    };
    const std::vector<Caso> casos = {
        {"0000000", {2010, 1, 5}, "01010117" "0000000" "03" "0000001" "20100105"},
        {"0001234", {2009, 11, 12}, "01010117" "0001234" "03" "0000001" "20091112"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        const std::string r = quendral::Registro01Texto(c.clave, c.fecha);
        EsRegistroCompleto(r);
        EXPECT_EQ(En(r, 1, 32), c.inicio);
        EXPECT_EQ(En(r, 33, 668), Blancos(668));
    }
}

// The content stops at position 700 whatever its fields hold; CR LF stay. A
// field that position 700 cuts keeps its first characters, the date too.
TEST(Registro01, ContentIsCutAtPosition700) {
    const struct {
        std::size_t clave;
        std::string fin;  // the end of the content
    } casos[] = {
        {800, "77777777"},
        {692, "77777777"},
        {690, "777777" "03"},
        {687, "03" "000"},
        {677, "03" "0000001" "201001"},
        {675, "0000001" "20100105"},
    };
    for (const auto& c : casos) {
        const std::string r = quendral::Registro01Texto(std::string(c.clave, '7'), {2010, 1, 5});
        EsRegistroCompleto(r);
        // 701 minus the length puts the expected end exactly at position 700.
        EXPECT_EQ(En(r, 701 - c.fin.size(), c.fin.size()), c.fin) << "key of " << c.clave;
        EXPECT_EQ(En(r, 1, 8), "01010117");
    }
}

TEST(Registro03, AmountInCents) {
    struct Caso {
        Numero importe;
        std::string centavos;
    };
    const std::vector<Caso> casos = {
        {0.004, "00000000"},   {0.005, "00000001"},     {0.01, "00000001"},
        {0.29, "00000029"},    {1.005, "00000101"},     {1234.56, "00123456"},
        {999999.99, "99999999"}, {999999.995, "********"}, {1000000.0, "********"},
        {7, "00000700"},       {Numero(1000000), "********"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.centavos);
        const std::string r = Registro03("GOML800115HMCMPS09", "P01", c.importe);
        EsRegistroCompleto(r);
        EXPECT_EQ(En(r, 25, 8), c.centavos);
    }
}

TEST(Registro03, LayoutCutsAndFillsItsTexts) {
    const std::string r = Registro03("AB", "P12345", 1.99);
    EsRegistroCompleto(r);
    // Record 03 is "03", the person key blank-filled or cut to 18, the first 4 characters of the
    // concept, and the amount in cents; blanks fill the rest to 700.
    EXPECT_EQ(En(r, 1, 32), "03AB" + Blancos(16) + "P123" + "00000199");
    EXPECT_EQ(En(r, 33, 668), Blancos(668));
    const std::string largo = Registro03("ABCDEFGHIJKLMNOPQRSTU", "D1", 5);
    // A 2-character concept is blank-filled to 4, and the 21-character key keeps 18.
    EXPECT_EQ(En(largo, 1, 32), "03ABCDEFGHIJKLMNOPQRD1  00000500");
}

}  // namespace
