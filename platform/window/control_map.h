#pragma once
// The controls of a window by key (ControlKey), as each toolkit keeps them.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/window/display.h"

namespace window {

template <class Entry>
using ControlMap = std::map<std::string, Entry, std::less<>>;

// The entry of the control named name, in any letter case; throws
// std::out_of_range when the window has no such control.
template <class Entry>
Entry& FindControl(ControlMap<Entry>& controls, std::string_view name) {
    const auto found = controls.find(ControlKey(name));
    if (found == controls.end()) {
        throw std::out_of_range("la ventana no tiene el control " + std::string(name));
    }
    return found->second;
}

}  // namespace window
