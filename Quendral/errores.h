#pragma once
// The run-time error report: an error that no step of the system catches
// ends the program through here. It closes what is open, removes the payroll
// file of a run in progress, puts an entry at the top of the error log
// "ErrorLog.Htm" in the current folder, shows the "Program Error" box and
// ends the process with exit status 1. Nothing the report does can keep its
// box from showing: each step's failure is passed over.

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "platform/clock/clock.h"

namespace quendral {

// The window toolkit's version text, shown in the box and the log.
extern const char* const kVersionToolkit;

// Marks a routine as active for the "Called from" lines: when an exception
// leaves the routine, its name and line are recorded, innermost first.
class Rutina {
public:
    // linea defaults to the line of the caller (gcc and clang built-in).
    explicit Rutina(const char* nombre, unsigned linea = __builtin_LINE());
    ~Rutina();
    Rutina(const Rutina&) = delete;
    Rutina& operator=(const Rutina&) = delete;

private:
    int excepciones_;
};

// "Called from NAME(LINE)" for every routine active when the error arose,
// innermost first: those the exception has left, then those still running.
std::vector<std::string> LlamadasActivas();

// The error text: "Error " + subsystem/code, description and operation.
std::string TextoError(const std::exception& e);

struct EntradaLog {
    platform::Date fecha;
    double segundos = 0;  // time of day
    std::string alias;
    std::string error;
    std::vector<std::string> llamadas;
};

// Of an earlier log, at most this many bytes are kept below the new entry:
// its heading and its newest entries that fit whole.
inline constexpr std::size_t kLogConservado = 1024 * 1024;

// Adds the entry at the top of the log at path, after its heading; a missing
// log is created with a heading. Texts are HTML-escaped. A log that is not a
// regular file (a folder, a device, a FIFO) is neither read nor written, and
// nothing here waits on one.
void EscribirLog(const std::string& path, const EntradaLog& entrada);

// The hand-over from the export run: while the run holds its payroll file
// open, the report closes and removes it before its box shows, so that a
// run-time error leaves no incomplete payroll file behind. The run hands the
// file over right after the create and takes it back when it closes it.
void ArchivoEnCurso(int nHdl, const std::string& cRuta);
void SinArchivoEnCurso();

// Reports e and ends the process with exit status 1.
[[noreturn]] void ReportarError(const std::exception& e);

}  // namespace quendral
