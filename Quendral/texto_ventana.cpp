#include "Quendral/texto_ventana.h"

#include <array>
#include <cstdint>

#include "platform/text/utf8.h"

namespace quendral {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the upper half is Latin-1.
constexpr std::array<std::uint16_t, 32> kAlto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string TextoVentana(std::string_view cp1252) {
    std::string salida;
    salida.reserve(cp1252.size() * 2);
    for (unsigned char c : cp1252) {
        platform::text::AppendUtf8(salida, c >= 0x80 && c < 0xA0 ? kAlto[c - 0x80] : c);
    }
    return salida;
}

}  // namespace quendral
