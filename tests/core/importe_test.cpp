// Amounts read in cents from their field's text (CentavosDeTexto,
// CampoImporte) against the engine's value of the same field and against
// VAL of the field's text: the engine reads an N or F field as VAL reads its
// text, and the amount record of the cents must be the one of that value
// byte for byte, or the text must be left to the engine's value.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Quendral/formato.h"
#include "Quendral/registros.h"
#include "platform/tables/tables.h"
#include "tests/core/entorno.h"
#include "tests/support/tablewriter.h"

namespace {

using quendral::CampoImporte;
using quendral::Numero;

TEST(CentavosDeTexto, PlainTextsGiveTheirCentsAndOthersNothing) {
    struct Caso {
        std::string texto;
        std::optional<std::int64_t> centavos;
    };
    const std::optional<std::int64_t> nada;
    const std::vector<Caso> casos = {
        {"     1234.56", 123456},
        {"0.29", 29},
        {"  5", 500},
        {"  5.5", 550},
        {"  -15.50", -1550},
        {"-0.00", 0},
        {"0", 0},
        {"000000000000.01", 1},
        {"123456789012345", 12345678901234500},
        {"1234567890123.45", 123456789012345},
        {"-99999999999999.9", -9999999999999990},
        {"1234567890123456", nada},   // 16 digits
        {"00000000000000.01", nada},  // 16 digits, leading zeros count
        {"", nada},
        {"     ", nada},
        {"  -  ", nada},
        {"-", nada},
        {".5", nada},
        {"5.", nada},
        {"1.2.3", nada},
        {"1.234", nada},
        {"0.004", nada},
        {"+5", nada},
        {"1,5", nada},
        {"1e3", nada},
        {"5 ", nada},
        {" - 5", nada},
        {"--5", nada},
        {"5-", nada},
        {"\t5", nada},
        {"0x10", nada},
        {"inf", nada},
        {"nan", nada},
        {"99999999999999999999", nada},  // would wrap 64 bits
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(quendral::CentavosDeTexto(c.texto), c.centavos) << '"' << c.texto << '"';
    }
}

// One amount text and whether it is plain (CentavosDeTexto gives its cents).
struct Texto {
    std::string texto;
    bool llano;
};

std::string Cifras(std::mt19937& azar, std::size_t n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += static_cast<char>('0' + azar() % 10);
    return t;
}

// Every amount from 0.00 to 999.99, every tenth to 999.9 and every whole
// number to 9999, in the text form of its decimals; random plain texts of 1
// to 15 digits with 0 to 2 decimals, some with leading zeros, of both signs;
// texts of 3 and 4 decimals and of 16 digits; the largest values and the
// edges of 8 digits of cents; odd texts, which VAL reads only up to their
// first character that is not part of a plain number.
std::vector<Texto> Barrido() {
    std::vector<Texto> textos;
    for (int c = 0; c < 100000; ++c) {
        const std::string decimales = std::to_string(100 + c % 100).substr(1);
        textos.push_back({std::to_string(c / 100) + "." + decimales, true});
    }
    for (int d = 0; d < 10000; ++d) {
        textos.push_back({std::to_string(d / 10) + "." + std::to_string(d % 10), true});
    }
    for (int n = 0; n < 10000; ++n) textos.push_back({std::to_string(n), true});
    std::mt19937 azar(20100105);
    for (int i = 0; i < 30000; ++i) {
        const std::size_t total = 1 + azar() % 15;
        const std::size_t decimales = std::min<std::size_t>(azar() % 3, total - 1);
        std::string t = Cifras(azar, total - decimales);
        if (decimales > 0) t += "." + Cifras(azar, decimales);
        if (azar() % 3 == 0) t = "-" + t;
        textos.push_back({t, true});
    }
    for (int i = 0; i < 5000; ++i) {
        const std::size_t decimales = 3 + azar() % 2;
        textos.push_back({Cifras(azar, 1 + azar() % 8) + "." + Cifras(azar, decimales), false});
        textos.push_back({Cifras(azar, 16), false});
    }
    for (const char* llano : {"999999.99", "999999.9", "99999999", "999999", "1000000", "1000000.00",
                              "999999999999999", "-999999999999999", "9999999999999.99",
                              "0000999999.99", "-0", "-0.0", "-0.00", "0.01", "0.1", "0.29", "1.15",
                              "4.35", "1234.56", "-0.01"}) {
        textos.push_back({llano, true});
    }
    for (const char* raro :
         {"", "  -  ", "-", ".5", "-.5", "5.", "-5.", "1.2.3", "1..2", "+5", "+7.25", "1,5", "1,25",
          "1e3", "1E-2", "5 ", "5.5 ", " - 5", "--5", "5-", "0x10", "inf", "nan", "12a", "0.004",
          "1.005", "2.675", "1234.565", "999999.995", "-1.2.3", "00000000000000.01",
          "1234567890123456.5"}) {
        textos.push_back({raro, false});
    }
    // Exponents, infinities and NaN in any case, hexadecimal, thousands
    // commas, blanks inside, several points, a lone sign or point, control
    // characters before the number and anything after it.
    for (const char* raro :
         {"1e3", "1E3", "1.5E+03", "2.5e-1", "-2e2", "1e", "e5", "1e400", "inf", "INF", "Inf", "-inf",
          "+inf", "infinity", "nan", "NaN", "NAN", "-nan", "nan(1)", "0x10", "0X1A", "-0x5", "0x", "1,000.50",
          "12,345,678", ",5", "-1,5", "1 000", "12 .5", "1. 5", "- 5", "+ 5", "1..2", "..5", "1.2.3.4",
          "-", "+", "- ", "+-5", "-+5", ".", "-.", "+.", "-.5", "+.5", "12abc", "5.5x", "7-", "3+",
          "12.34.", "\t5", "\v\f5.25", "\r\n-3.5", "1\t2", "99999999999999999999"}) {
        textos.push_back({raro, false});
    }
    return textos;
}

std::string AlDerecha(const std::string& t, std::size_t ancho) {
    return std::string(ancho - t.size(), ' ') + t;
}

// The amount record as Registro03 and Registro03Centavos write it: only for
// an amount above zero.
std::string PorValor(quendral::RegistrosCorrida& r, const Numero& valor) {
    return valor.comoDouble() > 0 ? r.TextoImporte("P01", valor) : std::string();
}
std::string PorCentavos(quendral::RegistrosCorrida& r, std::int64_t centavos) {
    return centavos > 0 ? r.TextoCentavos("P01", centavos) : std::string();
}

class CampoDeImporte : public core_test::ConTablas {};

// What one field of one record shows: nothing when the cents, the engine's
// value and VAL of its text agree; else what differs.
std::optional<std::string> Diferencia(quendral::RegistrosCorrida& registros, const CampoImporte& campo,
                                      const tables::WorkArea& area, int pos, const Texto& t) {
    const std::optional<std::int64_t> centavos = campo.Centavos(area);
    if (area.DBSTRUCT()[static_cast<std::size_t>(pos) - 1].type == 'C') {
        if (centavos) return "read as cents";
        return std::nullopt;
    }
    if (centavos.has_value() != t.llano) return centavos ? "read as cents" : "not read as cents";
    const Numero valor = campo.Valor(area);
    const Numero val = quendral::VAL(area.FieldBytes(pos));
    if (!(valor == val)) return "the engine's value is not VAL's";
    const std::string porVal = PorValor(registros, val);
    if (centavos && PorCentavos(registros, *centavos) != porVal) return "another record than VAL's by the cents";
    if (PorValor(registros, valor) != porVal) return "another record than VAL's by the engine's value";
    return std::nullopt;
}

// Six fields of width 20 hold the same right-aligned text in each record:
// numbers with 2, 1, 0 and 4 decimals, a float field and a character field,
// whose text is never read as cents.
TEST_F(CampoDeImporte, CentsAndEngineValueAgreeWithVal) {
    const std::vector<Texto> textos = Barrido();
    tablewriter::TablePlan plan;
    plan.fields = {{"N2", 'N', 20, 2}, {"N1", 'N', 20, 1}, {"N0", 'N', 20, 0},
                   {"F2", 'F', 20, 2}, {"N4", 'N', 20, 4}, {"C", 'C', 20, 0}};
    plan.rowCount = static_cast<std::uint32_t>(textos.size());
    plan.makeRow = [&textos](std::uint32_t recno, tablewriter::Row& row) {
        row.values.assign(6, tablewriter::Value::raw(AlDerecha(textos[recno - 1].texto, 20)));
    };
    testing_support::TempDir carpeta;
    tablewriter::writeTable(carpeta.path(), "IMPORTES", plan);
    tables::engine().DBUSEAREA(true, carpeta.file("IMPORTES"), true);
    tables::WorkArea& area = tables::engine().Current();

    std::vector<CampoImporte> campos;
    for (int pos = 1; pos <= 6; ++pos) campos.emplace_back(area, pos);
    quendral::RegistrosCorrida registros;
    std::vector<std::string> fallas;
    std::size_t leidos = 0;
    for (area.DBGOTOP(); !area.Eof(); area.DBSKIP()) {
        const Texto& t = textos[area.RECNO() - 1];
        for (std::size_t f = 0; f < campos.size(); ++f) {
            const int pos = static_cast<int>(f + 1);
            if (const auto falla = Diferencia(registros, campos[f], area, pos, t)) {
                fallas.push_back("\"" + t.texto + "\" in " + plan.fields[f].name + ": " + *falla);
            }
        }
        ++leidos;
    }
    EXPECT_EQ(leidos, textos.size());
    EXPECT_TRUE(fallas.empty()) << fallas.size() << " cases, the first: " << fallas.front();
}

TEST_F(CampoDeImporte, AFieldPositionOutsideTheTableIsNeverReadAsCents) {
    tablewriter::TablePlan plan;
    plan.fields = {{"N2", 'N', 12, 2}};
    plan.rows = {{{tablewriter::Value::raw("     1234.56")}}};
    testing_support::TempDir carpeta;
    tablewriter::writeTable(carpeta.path(), "IMPORTES", plan);
    tables::engine().DBUSEAREA(true, carpeta.file("IMPORTES"), true);
    tables::WorkArea& area = tables::engine().Current();
    area.DBGOTOP();
    EXPECT_EQ(CampoImporte(area, 1).Centavos(area), 123456);
    for (int pos : {0, 2}) {
        const CampoImporte campo(area, pos);
        EXPECT_EQ(campo.Centavos(area), std::nullopt);
        EXPECT_THROW(campo.Valor(area), tables::Error);
    }
}

}  // namespace
