/*
 * Holds the process's single toolkit pointer: setToolkit replaces it, and toolkit() returns it or
 * throws when none is set.
 */
#include "platform/window/toolkit.h"

#include <stdexcept>

namespace window {
namespace {

Toolkit* current = nullptr;

}  // namespace

Toolkit& toolkit() {
    if (!current) throw std::logic_error("no hay un juego de ventanas");
    return *current;
}

void setToolkit(Toolkit* replacement) { current = replacement; }

}  // namespace window
