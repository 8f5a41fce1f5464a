#pragma once
// The texts of the main window's pages and its two links. UTF-8, lines
// ended by "\n".

#include <string_view>

namespace quendral {

// Page "Léame Primero": follows the title text directly in its pane.
extern const std::string_view cLeame;
// Page "Instrucciones".
extern const std::string_view cInstrucciones;
// Page "Cambios": the versions of the system, newest first.
extern const std::string_view cCambios;

// A link's caption and the address that the desktop's shell opens.
struct Enlace {
    std::string_view cTitulo;
    std::string_view cDireccion;
};

// Under the read-me: support by e-mail.
extern const Enlace oEnlaceSoporte;
// Under the changes: the program's web page.
extern const Enlace oEnlacePagina;

}  // namespace quendral
