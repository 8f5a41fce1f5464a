/*
 * Tracks running routines and writes the run-time error report. Each Rutina pushes its name and
 * line onto a stack of active routines. When one is destroyed during unwinding, it is also copied
 * to a list of routines the exception has left, and LlamadasActivas lists those before the ones
 * still running. ReportarError gathers the date, time, current alias, error text and calls, and
 * runs the installed close step. It then inserts an HTML entry above the log's older entries,
 * shows a stop box and ends the process with status 1. InstalarManejador must have run first for
 * the alias and close steps to take part.
 */
#include "Quendral/errores.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Quendral/ajustes.h"
#include "Quendral/formato.h"
#include "Quendral/rutas.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"
#include "platform/window/display.h"

namespace quendral {

const char* const kVersionToolkit = "Quendral Qt toolkit 1.0 (Qt 6)";

namespace {

struct Marco {
    const char* nombre;
    unsigned linea;
};
std::vector<Marco> activas;         // routines running now, outermost first
std::vector<Marco> desenrolladas;   // routines left by the exception in flight
Manejador manejador;

std::string Llamada(const Marco& m) {
    return "Called from " + std::string(m.nombre) + "(" + std::to_string(m.linea) + ")";
}

constexpr const char* kCabecera =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
    "<title>Errores del Generador de N&oacute;mina</title>\n"
    "<style>body{font-family:sans-serif} .entrada{border-top:1px solid #888;padding:4px 0}</style>\n"
    "</head>\n<body>\n<h1>Registro de errores</h1>\n";
constexpr const char* kPie = "</body>\n</html>\n";
constexpr const char* kMarcaEntrada = "<div class=\"entrada\">";

// Escapes the markup characters and turns each line break into <br>, so that log texts keep the
// page's structure intact.
std::string Html(const std::string& texto) {
    std::string salida;
    for (char c : texto) {
        switch (c) {
            case '&': salida += "&amp;"; break;
            case '<': salida += "&lt;"; break;
            case '>': salida += "&gt;"; break;
            case '"': salida += "&quot;"; break;
            case '\n': salida += "<br>\n"; break;
            default: salida += c;
        }
    }
    return salida;
}

std::string Dos(long n) { return STRZERO(Numero(n), 2); }

// The date in the date text format: dd/mm/yyyy once MAIN has turned
// four-digit years on, dd/mm/yy before.
std::string FechaTexto(const platform::Date& d) {
    const std::string anio = STRZERO(Numero(d.year), 4);
    return Dos(d.day) + "/" + Dos(d.month) + "/" + (AnioCuatroDigitos() ? anio : anio.substr(2));
}

// 45296.7 seconds truncates to 45296: 12 hours, 34 minutes and 56 seconds give 12:34:56.
std::string HoraTexto(double segundos) {
    const long s = static_cast<long>(segundos);
    return Dos(s / 3600) + ":" + Dos(s / 60 % 60) + ":" + Dos(s % 60);
}

std::string Entrada(const EntradaLog& e) {
    std::string html = kMarcaEntrada;
    html += "\n<p>Date: " + FechaTexto(e.fecha) + " Time: " + HoraTexto(e.segundos) + "<br>\n";
    html += "Version: " + Html(kVersionToolkit) + "<br>\n";
    html += "Alias in use: " + Html(e.alias) + "<br>\n";
    html += "Error: " + Html(e.error) + "<br>\n";
    for (const auto& l : e.llamadas) html += Html(l) + "<br>\n";
    html += "</p>\n</div>\n";
    return html;
}

std::string Leer(const std::string& path) {
    std::ifstream in(files::NativePath(path), std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Stores how many exceptions are in flight at the start, so the destructor can tell whether it
// runs during unwinding.
Rutina::Rutina(const char* nombre, unsigned linea)
    : excepciones_(std::uncaught_exceptions()) {
    // A routine that starts normally means any earlier exception was caught.
    if (excepciones_ == 0) desenrolladas.clear();
    activas.push_back({nombre, linea});
}

Rutina::~Rutina() {
    if (std::uncaught_exceptions() > excepciones_) desenrolladas.push_back(activas.back());
    activas.pop_back();
}

std::vector<std::string> LlamadasActivas() {
    std::vector<std::string> lineas;
    for (const auto& m : desenrolladas) lineas.push_back(Llamada(m));
    // The still-running routines follow, walked from the stack's end so that the innermost comes
    // first.
    for (auto it = activas.rbegin(); it != activas.rend(); ++it) lineas.push_back(Llamada(*it));
    return lineas;
}

std::string TextoError(const std::exception& e) {
    // Table engine errors get the DBFCDX heading; every other exception gets the BASE one.
    if (dynamic_cast<const tables::Error*>(&e)) {
        return std::string("Error DBFCDX/1012  Corrupción de datos: ") + e.what();
    }
    return std::string("Error BASE/1000  Error de ejecución: ") + e.what();
}

void EscribirLog(const std::string& path, const EntradaLog& entrada) {
    std::string log = Leer(path);
    // An empty or unreadable log starts from a bare heading and footer.
    if (log.empty()) log = std::string(kCabecera) + kPie;
    // The new entry goes before the newest existing entry, else before </body> of a log with no
    // entries, else at the very end.
    std::size_t donde = log.find(kMarcaEntrada);
    if (donde == std::string::npos) donde = log.rfind("</body>");
    if (donde == std::string::npos) donde = log.size();
    log.insert(donde, Entrada(entrada));
    std::ofstream out(files::NativePath(path), std::ios::binary | std::ios::trunc);
    out << log;
}

void InstalarManejador(Manejador nuevo) { manejador = std::move(nuevo); }

void ReportarError(const std::exception& e) {
    EntradaLog entrada;
    entrada.fecha = platform::clock().today();
    entrada.segundos = platform::clock().secondsSinceMidnight();
    // Without an installed alias step, the alias line stays empty.
    entrada.alias = manejador.aliasActual ? manejador.aliasActual() : std::string();
    entrada.error = TextoError(e);
    entrada.llamadas = LlamadasActivas();
    if (manejador.cerrarTodo) manejador.cerrarTodo();
    EscribirLog(RutaErrorLog(), entrada);

    std::string texto = std::string(kVersionToolkit) + "\n" + entrada.error;
    for (const auto& l : entrada.llamadas) texto += "\n" + l;
    window::messageBoxes().Stop(texto, "Program Error");
    // Flushed by hand because _Exit skips the normal exit flushing of output streams.
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace quendral
