#pragma once
// The run clock and the time text of the export run. The run clock counts
// whole seconds from the time of day and goes on across midnight: it adds a
// day whenever a reading finds the time of day lower than the reading before,
// so a clock set back also counts as a midnight. One run clock per process.

#include <cstdint>
#include <string>

#include "Quendral/formato.h"

namespace quendral {

// The run clock value: the whole seconds of the local time of day plus 86400
// for each midnight seen since the last reset. A reset call starts the day
// offset again from 0 and never counts a midnight.
std::int64_t XSECONDS(bool reset = false);

// HH:MM:SS of a number of whole seconds: a duration, or with clock set a
// time of day (whole days dropped). The hours take three digits from 100
// hours and show "***" from 1,000 hours; a negative part keeps its sign.
std::string XHORA(const Numero& seconds, bool clock = false);

// Sets the day offset and the last reading back to 0, as they stand when the
// process starts (for tests that run the clock more than once per process).
void ReiniciaReloj();

}  // namespace quendral
