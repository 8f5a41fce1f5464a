// The application over Qt: the QApplication, Qt's own texts in Spanish, and
// the toolkit, message boxes and pickers of Qt for the life of the object.

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <stdexcept>

#include "platform/window/qt_dialogs.h"
#include "platform/window/qt_toolkit.h"
#include "platform/window/toolkit.h"

namespace window {
namespace {

// Qt cannot carry an exception through its event loop, so an exception that
// leaves an event handler (a button's action, for instance a table found
// damaged in the middle of a run) is handed to the hook here.
class EventApplication : public QApplication {
public:
    EventApplication(int& argc, char** argv, Application::ErrorHook hook)
        : QApplication(argc, argv), hook_(std::move(hook)) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            hook_(e);
        } catch (...) {
            hook_(std::runtime_error("excepción desconocida"));
        }
        return false;
    }

private:
    Application::ErrorHook hook_;
};

// Qt's own texts (the buttons of its boxes and dialogs: "Sí", "Aceptar",
// "Cancelar") come from Qt's translation catalogue for Spanish, installed
// with the host's Qt translations.
class QtApplication : public Application {
public:
    QtApplication(char* program, ErrorHook hook)
        : argv_{program, nullptr}, application_(argc_, argv_, std::move(hook)) {
        if (spanish_.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(&spanish_);
        }
        setToolkit(&toolkit_);
    }
    ~QtApplication() override { setToolkit(nullptr); }

private:
    int argc_ = 1;
    char* argv_[2];
    EventApplication application_;
    QTranslator spanish_;
    QtToolkit toolkit_;
    QtDialogs dialogs_;
};

char kNoName[] = "quendral";

}  // namespace

std::unique_ptr<Application> NewApplication(int argc, char** argv, Application::ErrorHook hook) {
    return std::make_unique<QtApplication>(argc > 0 && argv[0] ? argv[0] : kNoName, std::move(hook));
}

}  // namespace window
