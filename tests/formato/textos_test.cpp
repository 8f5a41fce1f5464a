// Text primitives: filling and cutting, trims, removal, parts of a text, the
// two comparisons, the list search and the window text of table bytes. Text
// is bytes; Windows-1252 letters are written as escapes.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "Quendral/formato.h"
#include "Quendral/texto_ventana.h"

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

// Widths of zero or less give an empty text, and a text longer than the width keeps its left part.
// PADC puts the smaller half of the fill on the left: "AB" to 5 has a difference of 3, so one
// blank goes before it and two after.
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

// The payroll records write each rule into a span of the field's width,
// which position 700 may cut: the span forms write exactly the first
// characters of the text the xBase form gives, whatever the width.
TEST(Padding, SpanFormsWriteTheFirstCharactersOfTheFullText) {
    // The buffer is not refilled between PADREn, PADLEn and PADCEn, so each call must overwrite
    // every byte. A byte left over from the previous form, or a leftover '#', would break the
    // comparison with the xBase form.
    for (const std::string t : {"", "AB", "ABC", "A.B.C.D", "..", "ABCDEFGHIJ"}) {
        for (std::size_t ancho = 0; ancho <= 12; ++ancho) {
            const long n = static_cast<long>(ancho);
            std::string r(ancho, '#');
            PADREn(r, t);
            EXPECT_EQ(r, PADR(t, n)) << '\'' << t << "' " << ancho;
            PADLEn(r, t, '0');
            EXPECT_EQ(r, PADL(t, n, '0')) << '\'' << t << "' " << ancho;
            PADCEn(r, t);
            EXPECT_EQ(r, PADC(t, n)) << '\'' << t << "' " << ancho;
            // The buffer is refilled with '#' because STRTRANEn writes only the first min(width,
            // result size) bytes and must leave the rest as they were. It returns the full result
            // size, not the count written: "A.B.C.D" at width 2 gives "ABCD", so it returns 4 and
            // the buffer holds "AB".
            r.assign(ancho, '#');
            const std::string sin = STRTRAN(t, ".", "");
            EXPECT_EQ(STRTRANEn(r, t, ".", ""), sin.size()) << '\'' << t << "' " << ancho;
            EXPECT_EQ(r.substr(0, std::min(ancho, sin.size())), sin.substr(0, ancho)) << '\'' << t << "' " << ancho;
            EXPECT_EQ(r.substr(std::min(ancho, sin.size())), std::string(ancho - std::min(ancho, sin.size()), '#'))
                << "beyond the result, '" << t << "' " << ancho;
        }
    }
}

// TRIM drops only trailing spaces, so a final tab or CR stays. LTRIM also drops leading tabs, LF
// and CR, but not VT or FF. ALLTRIM acts as both, so "A \n" keeps its trailing blank, which is
// hidden behind the LF.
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

// Only space, tab, CR and LF count as empty. VT, FF or a NUL byte makes the text non-empty.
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

// The scan resumes after each removed match, so matches never overlap. "AAA" without "AA" leaves
// "A", and "ABAB" without "ABA" leaves "B". An empty search text leaves the text as it is.
TEST(Strtran, RemovesEveryOccurrenceLeftToRight) {
    Revisa({
        {"dots", STRTRAN("A.B.C.", ".", ""), "ABC"},
        {"blanks", STRTRAN("A B ", " ", ""), "AB"},
        {"none", STRTRAN("ABC", "-", ""), "ABC"},
        {"all", STRTRAN("...", ".", ""), ""},
        {"empty search", STRTRAN("ABC", "", ""), "ABC"},
        {"search longer than text", STRTRAN("AB", "ABC", ""), "AB"},
        {"no overlap", STRTRAN("AAA", "AA", ""), "A"},
        {"no overlap, even run", STRTRAN("AAAA", "AA", ""), ""},
        {"scan goes on behind a removal", STRTRAN("ABAB", "ABA", ""), "B"},
        {"replacement", STRTRAN("A.B", ".", "--"), "A--B"},
    });
}

TEST(Substrings, LeftRightRatAndLower) {
    const std::string ruta = "C:\\PROG\\APP.EXE";
    // RAT gives the 1-based start of the last occurrence, or 0 when the text is absent or the
    // search is empty. "AA" in "AAA" gives 2, so an overlapping last match counts.
    EXPECT_EQ(RAT("\\", ruta), 8);
    EXPECT_EQ(RAT("\\", "APP.EXE"), 0);
    EXPECT_EQ(RAT("", ruta), 0);
    EXPECT_EQ(RAT("APP.EXE.", "APP.EXE"), 0);
    EXPECT_EQ(RAT("AA", "AAA"), 2);
    EXPECT_EQ(RAT("C", ruta), 1);
    // LEFT(ruta, RAT - 1) takes the folder part of a path. Without a backslash, RAT gives 0, the
    // length becomes -1, and LEFT returns an empty text. LOWER changes only ASCII A to Z and
    // leaves upper-half bytes alone.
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

// Table text (Windows-1252) as the window shows it: ASCII as it is, the
// upper half as Latin-1 but for 0x80 to 0x9F, whose five unassigned bytes
// stay the C1 controls of the same number.
TEST(TextoVentana, Windows1252BecomesUtf8) {
    const struct {
        std::string cp1252;
        std::string utf8;
    } casos[] = {
        {"", ""},
        {std::string("A\0~\x7F", 4), std::string("A\0~\x7F", 4)},
        {"\x80", "\xE2\x82\xAC"},                    // euro sign, three bytes
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"\x83", "\xC6\x92"},                        // f with hook, two bytes
        {"\x9F", "\xC5\xB8"},                        // Y with diaeresis
        {"\xA0\xC1\xD1\xE9\xFF", "\xC2\xA0\xC3\x81\xC3\x91\xC3\xA9\xC3\xBF"},
        {"G\xD3MEZ", "G\xC3\x93MEZ"},
    };
    for (const auto& c : casos) {
        // PrintToString escapes the non-printable and upper-half bytes, so a failing case stays
        // readable.
        EXPECT_EQ(TextoVentana(c.cp1252), c.utf8) << testing::PrintToString(c.cp1252);
    }
}

// IgualExacto holds only for byte-equal texts. IgualNoExacto holds when the left text begins with
// the right one, so "ABC" against "" is true while "" against "A" and "S" against "S " are false.
// Both compare case and accented letters byte by byte.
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

// ASCAN gives the 1-based position of the first element that begins with the text, or 0 when none
// does or the list is empty. "A" stops at "AB" before reaching "ABC", and an empty text matches
// the first element.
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
    // The predicate keeps its own copy of nombre, so it stays valid after the temporary argument
    // is gone.
    const auto exacto = [](std::string nombre) {
        return [nombre](const std::string& campo) { return IgualExacto(campo, nombre); };
    };
    // "RFC" stops at position 2 and not 3, because the trailing blank in "RFC " fails the exact
    // comparison. A prefix such as "NOM" finds nothing.
    EXPECT_EQ(ASCAN(lista, exacto("RFC")), 2);
    EXPECT_EQ(ASCAN(lista, exacto("RFC ")), 3);
    EXPECT_EQ(ASCAN(lista, exacto("NOMBRE")), 4);
    EXPECT_EQ(ASCAN(lista, exacto("NOM")), 0);
}

}  // namespace
}  // namespace quendral
