// Text primitives: filling and cutting, trims, removal, parts of a text, the
// two comparisons and the list search. Text is bytes; Windows-1252 letters
// are written as escapes.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "Quendral/formato.h"

namespace quendral {
namespace {

struct CasoTexto {
    std::string nombre;
    std::string resultado;
    std::string esperado;
};

void Revisa(const std::vector<CasoTexto>& casos) {
    for (const auto& c : casos) {
        EXPECT_EQ(c.resultado, c.esperado) << c.nombre;
    }
}

TEST(Padding, FillsCutsAndCentres) {
    Revisa({
        {"PADR short", PADR("ABC", 5), "ABC  "},
        {"PADR long", PADR("ABCDEF", 4), "ABCD"},
        {"PADR exact", PADR("ABCD", 4), "ABCD"},
        {"PADR zero", PADR("ABC", 0), ""},
        {"PADR negative", PADR("ABC", -2), ""},
        {"PADL short", PADL("15", 5, '0'), "00015"},
        {"PADL long keeps the left", PADL("123456", 5, '0'), "12345"},
        {"PADL empty", PADL("", 5, '0'), "00000"},
        {"PADC empty", PADC("", 40), std::string(40, ' ')},
        {"PADC odd difference", PADC("AB", 5), " AB  "},
        {"PADC even difference", PADC("AB", 6), "  AB  "},
        {"PADC long", PADC("ABCDEF", 4), "ABCD"},
        {"SPACE", SPACE(3), "   "},
        {"SPACE zero", SPACE(0), ""},
        {"SPACE negative", SPACE(-1), ""},
    });
}

TEST(Trims, EachTrimDropsItsOwnCharacters) {
    Revisa({
        {"TRIM blanks", TRIM("  A  "), "  A"},
        {"TRIM keeps a final tab", TRIM("A \t"), "A \t"},
        {"TRIM keeps a final CR", TRIM("A \r"), "A \r"},
        {"TRIM all blanks", TRIM("   "), ""},
        {"TRIM empty", TRIM(""), ""},
        {"LTRIM tab blank", LTRIM("\t A"), "A"},
        {"LTRIM LF CR", LTRIM("\n\rA "), "A "},
        {"LTRIM keeps VT", LTRIM("\vA"), "\vA"},
        {"LTRIM keeps FF", LTRIM("\fA"), "\fA"},
        {"ALLTRIM CR LF A tab", ALLTRIM("\r\nA\t"), "A\t"},
        {"ALLTRIM both sides", ALLTRIM(" \tA B  "), "A B"},
        {"ALLTRIM blanks before a final LF", ALLTRIM("A \n"), "A \n"},
        {"ALLTRIM only whitespace", ALLTRIM(" \t\r\n "), ""},
    });
}

TEST(Trims, EmptyMeansOnlyBlanksTabsAndLineEnds) {
    const struct {
        std::string texto;
        bool vacio;
    } casos[] = {
        {"", true},
        {" \t\r\n", true},
        {"    ", true},
        {".", false},
        {"  A", false},
        {"\v", false},
        {"\f", false},
        {std::string(1, '\0'), false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(EMPTY(c.texto), c.vacio) << '\'' << c.texto << '\'';
    }
}

TEST(Strtran, RemovesEveryOccurrenceLeftToRight) {
    Revisa({
        {"dots", STRTRAN("A.B.C.", ".", ""), "ABC"},
        {"blanks", STRTRAN("A B ", " ", ""), "AB"},
        {"none", STRTRAN("ABC", "-", ""), "ABC"},
        {"all", STRTRAN("...", ".", ""), ""},
        {"empty search", STRTRAN("ABC", "", ""), "ABC"},
        {"search longer than text", STRTRAN("AB", "ABC", ""), "AB"},
        {"no overlap", STRTRAN("AAA", "AA", ""), "A"},
        {"replacement", STRTRAN("A.B", ".", "--"), "A--B"},
    });
}

TEST(Parts, LeftRightRatAndLower) {
    const std::string ruta = "C:\\PROG\\APP.EXE";
    EXPECT_EQ(RAT("\\", ruta), 8);
    EXPECT_EQ(RAT("\\", "APP.EXE"), 0);
    EXPECT_EQ(RAT("", ruta), 0);
    EXPECT_EQ(RAT("APP.EXE.", "APP.EXE"), 0);
    EXPECT_EQ(RAT("AA", "AAA"), 2);
    EXPECT_EQ(RAT("C", ruta), 1);
    Revisa({
        {"LEFT up to the last backslash", LEFT(ruta, RAT("\\", ruta) - 1), "C:\\PROG"},
        {"LEFT with -1", LEFT("APP.EXE", RAT("\\", "APP.EXE") - 1), ""},
        {"LEFT zero", LEFT("ABC", 0), ""},
        {"LEFT beyond", LEFT("ABC", 9), "ABC"},
        {"RIGHT 1", RIGHT("C:\\", 1), "\\"},
        {"RIGHT beyond", RIGHT("AB", 4), "AB"},
        {"RIGHT 4", RIGHT("ABCDEF", 4), "CDEF"},
        {"RIGHT zero", RIGHT("AB", 0), ""},
        {"RIGHT negative", RIGHT("AB", -1), ""},
        {"LOWER", LOWER("APP.EXE"), "app.exe"},
        {"LOWER keeps A acute", LOWER("\xC1"), "\xC1"},
        {"LOWER edges", LOWER("@AZ[`az{"), "@az[`az{"},
    });
}

TEST(Comparisons, ExactAndNonExact) {
    const struct {
        std::string izquierda;
        std::string derecha;
        bool exacta;
        bool noExacta;
    } casos[] = {
        {"S", "S", true, true},
        {"S", "S ", false, false},
        {"S ", "S", false, true},
        {"S", "s", false, false},
        {"MC", "MC ", false, false},
        {"05", "05", true, true},
        {"05 ", "05", false, true},
        {"05", "05 ", false, false},
        {"5", "05", false, false},
        {"ABC", "", false, true},
        {"", "A", false, false},
        {"", "", true, true},
        {"\xE1", "\xC1", false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(IgualExacto(c.izquierda, c.derecha), c.exacta) << '\'' << c.izquierda << "' '" << c.derecha << '\'';
        EXPECT_EQ(IgualNoExacto(c.izquierda, c.derecha), c.noExacta)
            << '\'' << c.izquierda << "' '" << c.derecha << '\'';
    }
}

TEST(Ascan, FindsTheFirstElementBeginningWithTheText) {
    const std::vector<std::string> lista = {"AB", "ABC", ""};
    const struct {
        std::string buscado;
        long posicion;
    } casos[] = {
        {"AB", 1}, {"ABC", 2}, {"A", 1}, {"", 1}, {"ABCD", 0}, {"X", 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ASCAN(std::span<const std::string>(lista), c.buscado), c.posicion) << '\'' << c.buscado << '\'';
    }
    EXPECT_EQ(ASCAN(std::span<const std::string>(), "A"), 0);
}

TEST(Ascan, TestFormGivesTheFirstPositionWhereTheTestHolds) {
    const std::vector<std::string> campos = {"CVEORG", "RFC", "RFC ", "NOMBRE"};
    const std::span<const std::string> lista(campos);
    const auto exacto = [](std::string nombre) {
        return [nombre](const std::string& campo) { return IgualExacto(campo, nombre); };
    };
    EXPECT_EQ(ASCAN(lista, exacto("RFC")), 2);
    EXPECT_EQ(ASCAN(lista, exacto("RFC ")), 3);
    EXPECT_EQ(ASCAN(lista, exacto("NOMBRE")), 4);
    EXPECT_EQ(ASCAN(lista, exacto("NOM")), 0);
}

}  // namespace
}  // namespace quendral
