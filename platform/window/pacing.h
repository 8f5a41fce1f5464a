#pragma once
// How often a window repaints while a run changes its controls. A run
// changes its status texts and meter once per employee, thousands of times
// a second, far more often than anyone can see; painting each change would
// cost more than the run itself. What a control holds changes at once; only
// the painting is paced.

#include <chrono>

namespace window {

// The shortest time between two repaint passes of a window: 25 a second.
inline constexpr std::chrono::milliseconds kRepaintInterval{40};

// Tells whether a repaint pass may run now: the first always may, a later
// one once kRepaintInterval has passed since the last pass let through.
class RepaintSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // True when a pass may run at now, which then counts as the last pass.
    bool TakePass(Clock::time_point now) {
        if (passed_ && now - last_ < kRepaintInterval) return false;
        passed_ = true;
        last_ = now;
        return true;
    }

private:
    bool passed_ = false;
    Clock::time_point last_{};
};

}  // namespace window
