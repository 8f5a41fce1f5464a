#include "bench/window_run.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "Quendral/arranque.h"
#include "bench/runs.h"
#include "platform/window/qt_window.h"

namespace bench {
namespace {

// What the routine that runs inside the program's event loop needs and
// gives back; the program's start function leaves no other way in.
struct WindowRunState {
    std::string folder;
    std::string output;
    Measurement result;
};
WindowRunState* session = nullptr;

// Counts the paint work a run causes: paint events by widget class, and the
// passes in which the window's backing store is painted and flushed. Class
// names are counted by their static text, so that counting costs no memory.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_[watched->metaObject()->className()];
        if (event->type() == QEvent::UpdateRequest) ++passes_;
        return false;
    }
    std::string Summary() const {
        std::string text = "window run: " + std::to_string(passes_) + " repaint passes; paint events:";
        for (const auto& [name, count] : paints_) text += std::string(" ") + name + " " + std::to_string(count);
        return text;
    }

private:
    std::map<const char*, int> paints_;
    int passes_ = 0;
};

window::QtWindow* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* candidate = dynamic_cast<window::QtWindow*>(widget);
        if (candidate != nullptr && candidate->isVisible()) return candidate;
    }
    return nullptr;
}

void Type(window::QtWindow& w, const char* control, const std::string& text) {
    auto* box = qobject_cast<QLineEdit*>(w.Control(control));
    if (box == nullptr) throw std::runtime_error(std::string("no text box ") + control);
    box->setText(QString::fromStdString(text));
}

// Runs once the window is up and idle: the user's part of a run.
void Drive() {
    window::QtWindow* w = MainWindow();
    if (w == nullptr) {
        session->result.note = "the program showed no main window";
        QCoreApplication::quit();
        return;
    }
    QCoreApplication::processEvents();  // the first paint: the idle window
    Type(*w, "Directorio", session->folder);
    Type(*w, "Destino", session->output);
    Type(*w, "Clave", kKey);
    // The run's own boxes would wait for a click; these are answered at once.
    const InstalledRunBoxes boxes;
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    session->result = TimeWork([&] {
        w->Click("Analizar");
        return boxes.Outcome();
    });
    qApp->removeEventFilter(&counter);
    session->result.remark = counter.Summary();
    w->Release();
}

// Called from every QCoreApplication's constructor once registered; drives
// the program only while WindowRun waits for it.
void ScheduleDrive() {
    if (session != nullptr) QTimer::singleShot(0, [] { Drive(); });
}

}  // namespace

Measurement WindowRun(const std::string& folder, const std::string& output) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    WindowRunState here{folder, output, {}};
    here.result.note = "the window closed before the run";
    session = &here;
    static const bool registered = (qAddPreRoutine(ScheduleDrive), true);
    (void)registered;
    char name[] = "quendral";
    char* argv[] = {name, nullptr};
    quendral::Arrancar(1, argv);
    session = nullptr;
    return here.result;
}

}  // namespace bench
