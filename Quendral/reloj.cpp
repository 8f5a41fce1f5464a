#include "Quendral/reloj.h"

namespace quendral {
namespace {

constexpr std::int64_t kSegundosPorDia = 86400;

// The two values of the run clock; zero when the process starts.
std::int64_t desplazamientoDeDia = 0;  // 0 or a multiple of 86400
std::int64_t ultimaLectura = 0;        // whole seconds of the time of day, 0 to 86399

std::string Parte(const Numero& n) { return STRZERO(n, 2); }

std::string Horas(const Numero& h) { return STRZERO(h, h.comoDouble() > 99 ? 3 : 2); }

}  // namespace

std::int64_t XSECONDS(bool reset) {
    const std::int64_t ahora = INT(SECONDS()).entero();
    if (reset) {
        desplazamientoDeDia = 0;
    } else if (ultimaLectura > ahora) {
        desplazamientoDeDia += kSegundosPorDia;
    }
    ultimaLectura = ahora;
    return ahora + desplazamientoDeDia;
}

std::string XHORA(const Numero& seconds, bool clock) {
    const Numero total = clock ? Resto(seconds, kSegundosPorDia) : seconds;
    const Numero s = Resto(total, 60);
    const Numero minutos = INT(Division(total, 60));
    const Numero m = Resto(minutos, 60);
    const Numero h = INT(Division(minutos, 60));
    return Horas(h) + ":" + Parte(m) + ":" + Parte(s);
}

void ReiniciaReloj() {
    desplazamientoDeDia = 0;
    ultimaLectura = 0;
}

}  // namespace quendral
