#include "platform/window/display.h"

namespace window {
namespace {

// Without a window nobody can answer: nothing is shown and questions get No.
class SilentBoxes : public MessageBoxes {
public:
    void Info(const std::string&, const std::string&) override {}
    bool YesNo(const std::string&, const std::string&) override { return false; }
};

SilentBoxes silent;
MessageBoxes* current = &silent;

}  // namespace

std::string ControlKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

MessageBoxes& messageBoxes() { return *current; }

void setMessageBoxes(MessageBoxes* boxes) { current = boxes ? boxes : &silent; }

}  // namespace window
