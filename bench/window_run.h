#pragma once
// The export run as a user makes it: the program started as main starts it
// (Arrancar: toolkit, settings, TBrisel, New and its window), the three
// fields filled and "Generar" clicked once the window is up, the window
// closed after the run. Only the click is timed.

#include <string>

#include "bench/probe.h"

namespace bench {

// The body of a child process; sets QT_QPA_PLATFORM=offscreen first.
Measurement WindowRun(const std::string& folder, const std::string& output);

}  // namespace bench
