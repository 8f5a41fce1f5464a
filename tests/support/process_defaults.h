#pragma once
// The process-wide state that tests replace or change, and its defaults: the
// clock, the message boxes, the pickers, the window toolkit, the payroll
// writer's failure seams, the table engine (open areas, SET DELETED, the
// files met), the run clock and the export run's hand-over of its payroll
// file. Every test program restores all of it after each test (test_main.cpp),
// so that a reset a test forgets cannot change what the next test finds.

#include "platform/clock/clock.h"
#include "platform/window/display.h"
#include "platform/window/pickers.h"
#include "platform/window/toolkit.h"

namespace testing_support {

class ProcessDefaults {
public:
    // The state as it stands now becomes the defaults: a test
    // program's environment (a Qt application, say) may have set its own.
    ProcessDefaults();
    // Puts all of it back to its defaults.
    void Restore() const;

private:
    platform::Clock* clock_;
    window::MessageBoxes* boxes_;
    window::Pickers* pickers_;
    window::Toolkit* toolkit_;
    bool deletedHidden_;
};

}  // namespace testing_support
