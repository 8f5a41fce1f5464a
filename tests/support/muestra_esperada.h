/*
 * Builds the exact fixed-width lines that a payroll export is expected to write for the sample
 * data. Each line is a record type code followed by fields at set widths, padded with spaces to
 * 700 bytes and ended by CR LF. Ancho pads a text on the right to its width, and Blancos gives a
 * run of spaces. Registro02 lays out one employee's record from an Esperado, filling the parts
 * shared by all employees with constants, and Registro03 lays out one concept amount. Empleados
 * holds the expected employee values in the order in which their lines must appear.
 */
#pragma once
// The payroll records that the sample Dornavi folder must give, written from
// the record layout and the data its README documents, field by field (not
// captured from the program's output).

#include <string>
#include <vector>

namespace muestra {

inline std::string Blancos(std::size_t n) { return std::string(n, ' '); }
// The text must be no longer than ancho. Widths count bytes, so a hex escape such as \xD1 counts
// as one.
inline std::string Ancho(const std::string& texto, std::size_t ancho) {
    return texto + Blancos(ancho - texto.size());
}

// One employee's record 02 fields that depend on QVHISEMP, already rendered.
struct Esperado {
    // Fields that Registro02 passes to Ancho may be shorter than their width. The others go in
    // unpadded and must already have their exact width: clave, nacimiento and ingreso 8 bytes,
    // estado, base1 and base2 2 bytes, sexo 1 byte.
    std::string cur, rfc, clave, paterno, materno, nombre, nacimiento, estado, sexo, ingreso,
        base1, categoria, base2;
};

// The record 02 layout with the sample's residence values (15007, 05010).
inline std::string Registro02(const Esperado& e) {
    const std::string contenido =
        "02" + Ancho(e.cur, 18) + Ancho(e.rfc, 13) + e.clave + Ancho(e.paterno, 50) +
        Ancho(e.materno, 50) + Ancho(e.nombre, 50) + e.nacimiento + e.estado + "MEX" + e.sexo +
        "0" + e.ingreso + Ancho("Sin indicar", 65) + Ancho("SN", 65) + Blancos(10) +
        Ancho("Sin indicar", 65) + "15007" + "05010" + "MC" + "MEX" + Blancos(16) + "5  " +
        Ancho("5", 13) + Blancos(40) + e.base1 + Blancos(16) + Ancho(e.categoria, 15) + "0001" +
        "1" + "000000000" + "0000000000" + e.base2 + Blancos(4);
    return Ancho(contenido, 700) + "\r\n";
}

inline std::string Registro03(const std::string& cur, const std::string& concepto,
                       const std::string& centavos) {
    // centavos goes in as given, with no padding of its own, before the whole line is padded to
    // 700.
    return Ancho("03" + Ancho(cur, 18) + Ancho(concepto, 4) + centavos, 700) + "\r\n";
}

// Visible employees in Z4HISEMP order (surnames, then names).
inline const std::vector<Esperado>& Empleados() {
    // Built once on the first call and returned by reference. A hex escape takes every hex digit
    // that follows it, so a text such as "D\xCD" "AZ" is split into two adjacent literals to keep
    // the A out of the escape.
    static const std::vector<Esperado> empleados = {
        {"BECE830404MDFCJL04", "BECE830404MM1", "00000000", "BECERRA", "CEJA", "ELENA",
         "19830404", "09", "M", "20060215", "02", "AB12", "01"},
        {"DIZE700707HMCZVL02", "DIAZ700707DD2", "00000031", "D\xCD" "AZ", "ZAVALA", "ELOY",
         "19700707", "15", "H", "19960901", "01", "PROFTITC", "01"},
        {"ESSA720202HMCSLL09", "ESPI720202EE4", "00001000", "ESPINOSA DE LOS MONTEROS",
         "VILLASE\xD1OR Y ARRI\xC1GA", "S A N", "19720202", "15", "H", "19981001", "02",
         "DIRGRAL", "01"},
        {"GOML800115HMCMPS09", "GOML800115AB3", "00000123", "G\xD3MEZ", "L\xD3PEZ",
         "LUIS ALBERTO", "19800115", "15", "H", "20050301", "01", "AB12", "01"},
        {"HEJJ850720HMCRRS01", "HERJ850720QW1", "00000013", "HERN\xC1NDEZ", "JU\xC1REZ",
         "JOS\xC9 MAR\xCD" "A", "19850720", "00", "H", Blancos(8), "01", "DOCA3", "01"},
        {"LOMM771212MJCPRR07", "LOPM771212HG5", "00000777", "L\xD3PEZ", "MART\xCDNEZ",
         "MAR\xCD" "A DEL CARMEN", "19771212", "14", "M", "20010701", "02", "AB12", "01"},
        {"MUNO750203MNELXR02", "MUNO750203", "00000000", "MU\xD1OZ", "DE LA O",
         "MAR\xCD" "A JOS\xC9", "19750203", "39", "M", "19990816", "02", "PROFTITC", "00"},
        {"NUNN801010MNENVR05", "NUNE801010NN3", "00005005", "NU\xD1" "EZ", "NAVA", "NORMA",
         "19801010", "39", "M", "20030303", "02", "DOCA3", "00"},
        {"ORAT881111MMCRLR03", "ORTA881111TT0", "00000042", "ORT\xCDZ", "ALBA", "TERESA",
         "19881111", "15", "M", "20090601", "01", "SECB", "01"},
        {"PESJ690315HXXRNN05", "PERE690315", "99999999", "P\xC9REZ", "S\xC1NCHEZ",
         "J GUADALUPE", "19690315", "00", "H", "19950101", "02", "ADMVO1", "01"},
        {"RARR900101MDFMSS08", "RAMR900101LL2", "00004410", "RAM\xCDREZ", "", "ROSA",
         "19900101", "09", "M", "20080116", "02", "ADMVO2", "00"},
        {"SIPA000000MMCNRN00", "", "-0000005", "SIN RFC", "PRUEBA", "ANA", Blancos(8), "00",
         "M", "20100101", "02", "", "01"},
        {"VAQP910909HMCZXD01", "VAZQ910909PP7", "00000088", "V\xC1ZQUEZ", "NU\xD1" "EZ",
         "PEDRO", "19910909", "15", "H", "20100104", "02", "INTEND", "00"},
    };
    return empleados;
}

}  // namespace muestra
