#pragma once
// Start and end of the program: the run-time error handler and the window
// toolkit come first, then MAIN, then the close of any table still open.

namespace quendral {

// The start function: settings, the one TBrisel, New; returns when the
// window has been destroyed.
void MAIN();

// The whole process: gives the exit status (0; a run-time error that no step
// catches ends the process with 1 through the error report instead).
// Words on the command line are ignored.
int Arrancar(int argc, char** argv);

}  // namespace quendral
