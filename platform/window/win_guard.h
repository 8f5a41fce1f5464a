#pragma once
// No exception may cross a Win32 frame: the system's code between a window
// procedure and the message loop cannot carry one. Every window procedure
// of the toolkit runs its body through Guarded, which hands an exception to
// the application's error hook (the run-time error report).

#include <exception>
#include <stdexcept>

namespace window {

// Hands e to the application's error hook; without an application, ends
// the process.
void ReportToHook(const std::exception& e);

// Runs body; an exception leaving it goes to the error hook, and the result
// is then the value a window procedure gives for a message it ignored.
template <class Body>
auto Guarded(Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& e) {
        ReportToHook(e);
    } catch (...) {
        ReportToHook(std::runtime_error("excepción desconocida"));
    }
    return decltype(body())();
}

}  // namespace window
