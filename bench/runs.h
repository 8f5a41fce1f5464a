#pragma once
// The measured runs. Each is the body of a child process (see probe.h).

#include <cstdint>
#include <string>

#include "bench/probe.h"
#include "platform/window/display.h"

namespace bench {

// The institution key every measured run types.
inline const std::string kKey = "0001234";

// Message boxes for a run nobody watches: every question is answered Yes and
// the last information box is kept, so that the run's end can be checked.
class RunBoxes : public window::MessageBoxes {
public:
    void Info(const std::string& text, const std::string& title) override;
    bool YesNo(const std::string& text, const std::string& title) override;
    // "" when the run ended with "Proceso terminado.", else what it showed.
    std::string Outcome() const;

private:
    std::string last_ = "no message box";
};

// RunBoxes made the process's message boxes for the life of the object; the
// boxes in place before come back when it ends.
class InstalledRunBoxes {
public:
    InstalledRunBoxes() : previous_(window::messageBoxes()) { window::setMessageBoxes(&boxes_); }
    ~InstalledRunBoxes() { window::setMessageBoxes(&previous_); }
    InstalledRunBoxes(const InstalledRunBoxes&) = delete;
    InstalledRunBoxes& operator=(const InstalledRunBoxes&) = delete;
    std::string Outcome() const { return boxes_.Outcome(); }

private:
    RunBoxes boxes_;
    window::MessageBoxes& previous_;
};

// The export run as quendral-export makes it: the process settings, then
// TBrisel::Procesa2 with a window that has no screen.
Measurement HeadlessRun(const std::string& folder, const std::string& output);

// The floor any run pays on this disk: every table, index and memo file of
// the folder read once, sequentially in 1 MiB reads, then outputBytes bytes
// written to output in 1 MiB writes and the file closed.
Measurement IoFloor(const std::string& folder, const std::string& output, std::uint64_t outputBytes);

// Bytes of the folder's table, index and memo files.
std::uint64_t TableBytes(const std::string& folder);

// Reads every file of the folder once, so that every measurement starts with
// the folder in the page cache.
void WarmCache(const std::string& folder);

}  // namespace bench
