/*
 * Lists the main window's controls as rows of one table, in the order the window must create them,
 * each row giving the control's name, kind, page, place, size, expected caption, alignment and tab
 * stop. The recording-toolkit test compares the table with what New defined, and the Qt test
 * compares it with the widgets it finds. Esperada turns a row into the rectangle to expect once
 * the caption's fitted width and height are measured, so the table never holds a measured size.
 */
#pragma once
// The main window's control table, in the order of creation: what New must
// define, whatever toolkit builds it.

#include <optional>

#include "platform/window/toolkit.h"

namespace window_test {

// Each test maps these kinds to its own check; the Qt test maps each kind to a widget class in
// EsDeTipo.
enum class Tipo { Etiqueta, Texto, Numero, Boton, Pestanas, Panel, Enlace, Medidor };

// Example: a link whose caption measures 120 wide gets column 570 - 120 = 450, so its right edge
// lands on 570.
constexpr int kAjustado = -1;  // sized to its caption; a link's column: 570 minus its width

// For page 0 the place is counted from the window's client area; for pages 1 to 4 it is counted
// from the tab control.
struct Fila {
    const char* nombre;
    Tipo tipo;
    int pagina;  // 0: on the window
    int col, fila, ancho, alto;
    // An empty string still requires an empty caption; only nullptr skips the comparison.
    const char* texto;  // nullptr: checked by its own test
    std::optional<window::Align> alineacion;  // labels of a given size
    // Whether Tab reaches the control; the Qt test reads this from the focus proxy when there is
    // one.
    bool tabStop;
};

using window::Align;

// Both tests compare names in exactly this order, so moving a row changes what New must do; only
// rows on pages 0 and 1 start visible, except Detener.
inline const Fila kControles[] = {
    {"L_Directorio", Tipo::Etiqueta, 0, 10, 12, kAjustado, kAjustado, "Ubicación del Módulo de Dornavi:", {}, false},
    {"Directorio", Tipo::Texto, 0, 235, 10, 335, 19, "", {}, true},
    {"B_Directorio", Tipo::Boton, 0, 575, 10, 15, 19, "...", {}, true},
    {"L_Destino", Tipo::Etiqueta, 0, 10, 42, kAjustado, kAjustado, "Archivo Destino:", {}, false},
    {"Destino", Tipo::Texto, 0, 100, 40, 470, 19, nullptr, {}, true},
    {"B_Destino", Tipo::Boton, 0, 575, 40, 15, 19, "...", {}, true},
    {"L_Clave", Tipo::Etiqueta, 0, 10, 72, kAjustado, kAjustado, "Clave de la Institución Pública:", {}, false},
    {"Clave", Tipo::Numero, 0, 160, 70, 60, 19, "0", {}, true},
    {"Tab", Tipo::Pestanas, 0, 10, 100, 580, 200, nullptr, {}, true},
    {"E_Leame", Tipo::Panel, 1, 10, 30, 560, 130, nullptr, {}, false},
    {"HYPERLINK1", Tipo::Enlace, 1, kAjustado, 170, kAjustado, kAjustado, nullptr, {}, false},
    {"E_Instrucciones", Tipo::Panel, 2, 10, 30, 560, 160, nullptr, {}, false},
    {"L_Institucion", Tipo::Etiqueta, 3, 10, 30, kAjustado, kAjustado, "Institución Pública:", {}, false},
    {"Institucion", Tipo::Etiqueta, 3, 110, 30, 460, 19, "", Align::Left, false},
    {"L_Periodo", Tipo::Etiqueta, 3, 10, 50, kAjustado, kAjustado, "Período de la información:", {}, false},
    {"Periodo", Tipo::Etiqueta, 3, 140, 50, 430, 19, "", Align::Left, false},
    {"L_Inicio", Tipo::Etiqueta, 3, 10, 80, 140, 19, "Hora de inicio", Align::Center, false},
    {"Inicio", Tipo::Etiqueta, 3, 10, 100, 140, 19, "", Align::Center, false},
    {"L_Tiempo", Tipo::Etiqueta, 3, 150, 80, 140, 19, "Tiempo transcurrido", Align::Center, false},
    {"Tiempo", Tipo::Etiqueta, 3, 150, 100, 140, 19, "", Align::Center, false},
    {"L_Faltante", Tipo::Etiqueta, 3, 290, 80, 140, 19, "Tiempo faltante estimado", Align::Center, false},
    {"Faltante", Tipo::Etiqueta, 3, 290, 100, 140, 19, "", Align::Center, false},
    {"L_Final", Tipo::Etiqueta, 3, 430, 80, 140, 19, "Hora de término", Align::Center, false},
    {"Final", Tipo::Etiqueta, 3, 430, 100, 140, 19, "", Align::Center, false},
    {"Progress", Tipo::Medidor, 3, 10, 130, 560, 19, nullptr, {}, false},
    {"Registros", Tipo::Etiqueta, 3, 10, 155, 300, 19, "", Align::Left, false},
    {"Total", Tipo::Etiqueta, 3, 420, 155, 150, 19, "", Align::Right, false},
    {"E_Cambios", Tipo::Panel, 4, 10, 30, 560, 130, nullptr, {}, false},
    {"HYPERLINK2", Tipo::Enlace, 4, kAjustado, 170, kAjustado, kAjustado, nullptr, {}, false},
    {"Detener", Tipo::Boton, 0, 10, 310, 70, 25, "Detener", {}, true},
    {"Analizar", Tipo::Boton, 0, 420, 310, 70, 25, "Generar", {}, true},
    {"Salir", Tipo::Boton, 0, 520, 310, 70, 25, "Salir", {}, true},
};

// The place a control of the table must have once its fitted size is known.
inline window::Rect Esperada(const Fila& f, int anchoAjustado, int altoAjustado) {
    // Worked case: HYPERLINK1 with a caption measured at 120 by 13 gives {450, 170, 120, 13}; a
    // fixed row such as Clave ignores the measured size and gives {160, 70, 60, 19}.
    const int ancho = f.ancho == kAjustado ? anchoAjustado : f.ancho;
    const int alto = f.alto == kAjustado ? altoAjustado : f.alto;
    return {f.col == kAjustado ? 570 - ancho : f.col, f.fila, ancho, alto};
}

}  // namespace window_test
