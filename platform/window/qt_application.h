#pragma once
// The application object of the window toolkit. Qt cannot carry an exception
// through its event loop, so an exception that leaves an event handler (a
// button's action, for instance a table found damaged in the middle of a run)
// is handed to the run-time error handler here.

#include <QApplication>
#include <exception>
#include <functional>

namespace window {

class Application : public QApplication {
public:
    using ErrorHandler = std::function<void(const std::exception&)>;

    Application(int& argc, char** argv, ErrorHandler handler);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorHandler handler_;
};

}  // namespace window
