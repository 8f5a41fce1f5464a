#include "platform/window/qt_application.h"

#include <stdexcept>

namespace window {

Application::Application(int& argc, char** argv, ErrorHandler handler)
    : QApplication(argc, argv), handler_(std::move(handler)) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handler_(e);
    } catch (...) {
        handler_(std::runtime_error("excepción desconocida"));
    }
    return false;
}

}  // namespace window
