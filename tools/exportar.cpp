// quendral-export FOLDER OUTPUT KEY: one export of a Dornavi folder through
// the program's own run code, with a window that has no screen. Every message
// box is printed as title<TAB>text (CR LF as \n); the replace question is
// answered Yes. Exit status 0 when the run ended, 1 when it failed, 2 on a
// wrong command line.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "Quendral/TBrisel.h"
#include "Quendral/ajustes.h"
#include "Quendral/formato.h"
#include "platform/files/files.h"
#include "platform/window/null_display.h"

namespace {

std::string Linea(const std::string& texto) {
    std::string salida;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
            salida += "\\n";
            ++i;
        } else {
            salida += texto[i];
        }
    }
    return salida;
}

class CajasImpresas : public window::MessageBoxes {
public:
    void Info(const std::string& text, const std::string& title) override { Imprimir(text, title); }
    bool YesNo(const std::string& text, const std::string& title) override {
        Imprimir(text, title);
        return true;
    }

private:
    static void Imprimir(const std::string& text, const std::string& title) {
        std::cout << Linea(title) << '\t' << Linea(text) << '\n' << std::flush;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = files::Arguments(argc, argv);
    if (args.size() != 4) {
        std::cerr << "uso: quendral-export CARPETA SALIDA CLAVE\n";
        return 2;
    }
    using namespace quendral;
    AjustesDelProceso();
    CajasImpresas cajas;
    window::setMessageBoxes(&cajas);
    window::NullDisplay pantalla;
    TBrisel oBrisel;
    oBrisel.oWnd = &pantalla;
    const std::string clave = STRZERO(VAL(args[3]), 7);
    try {
        return oBrisel.Procesa2(args[1], ALLTRIM(args[2]), clave) ? 0 : 1;
    } catch (const std::exception& e) {
        oBrisel.Cerrar();
        std::cerr << "error: " << e.what() << '\n';
        return 1;
    }
}
