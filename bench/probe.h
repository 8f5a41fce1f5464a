#pragma once
// One measurement in a child process of its own, so that each starts from the
// same memory and its peak resident size (VmHWM) is its own.

#include <cstdint>
#include <functional>
#include <string>

namespace bench {

struct Measurement {
    bool ok = false;
    double seconds = 0;          // the timed work only
    double userSeconds = 0;      // CPU time of the timed work in the program
    double systemSeconds = 0;    // and in the kernel on its behalf
    std::int64_t startKb = 0;    // VmHWM of the child once set up: the idle program's peak
    std::int64_t idleKb = 0;     // resident size right before the work
    std::int64_t peakKb = 0;     // VmHWM during the work (restarted at idleKb)
    std::string note;            // what went wrong
    std::string remark;          // what else the child saw, for the report
};

// In the child, once set up: records startKb and idleKb, restarts the peak,
// times work (which returns "" or what went wrong) and records peakKb.
Measurement TimeWork(const std::function<std::string()>& work);

// Forks; the child runs child() and sends its Measurement back, then ends
// with _exit. A child that dies or exits without one gives ok false and why.
Measurement InChild(const std::function<Measurement()>& child);

}  // namespace bench
