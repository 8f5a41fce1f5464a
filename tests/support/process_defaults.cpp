/*
 * Captures the process-wide settings as they stand at construction and puts them back on Restore.
 * Besides reinstalling the saved clock, message boxes, pickers, toolkit and SET DELETED value,
 * Restore switches off write and removal failure injection and closes every table area. It also
 * makes the engine forget the files it met, and resets the run clock and the current file.
 */
#include "tests/support/process_defaults.h"

#include <optional>
#include <stdexcept>

#include "Quendral/errores.h"
#include "Quendral/reloj.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"

namespace testing_support {
namespace {

// The toolkit contract has no query for "none set": asking throws then.
window::Toolkit* CurrentToolkit() {
    // A null toolkit saved here makes Restore install none again.
    try {
        return &window::toolkit();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

}  // namespace

ProcessDefaults::ProcessDefaults()
    : clock_(&platform::clock()),
      boxes_(&window::messageBoxes()),
      pickers_(&window::pickers()),
      toolkit_(CurrentToolkit()),
      deletedHidden_(tables::engine().DeletedHidden()) {}

void ProcessDefaults::Restore() const {
    platform::setClock(clock_);
    window::setMessageBoxes(boxes_);
    window::setPickers(pickers_);
    window::setToolkit(toolkit_);
    files::FailWritesAfter(std::nullopt);
    files::FailRemovals(false);
    tables::engine().CloseAllAndSelectAreaOne();
    tables::engine().SetDeleted(deletedHidden_);
    tables::ForgetFilesMet();
    quendral::ReiniciaReloj();
    quendral::SinArchivoEnCurso();
}

}  // namespace testing_support
