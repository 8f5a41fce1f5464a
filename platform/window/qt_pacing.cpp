#include "platform/window/qt_pacing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace window {

// A precise timer, because a coarse one may fire early, inside the interval,
// and its pass would be dropped again.
RepaintPacer::RepaintPacer(QWidget* window, std::chrono::milliseconds interval)
    : QObject(window), window_(window), interval_(interval) {
    pending_.setSingleShot(true);
    pending_.setTimerType(Qt::PreciseTimer);
    connect(&pending_, &QTimer::timeout, this, [this] {
        // Low priority, as the repaint manager posts its own: input first.
        QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    window->installEventFilter(this);
}

// While a dropped pass waits, the repaint manager posts no other: the window
// stays marked dirty, and every later change only adds to the dirty region.
bool RepaintPacer::eventFilter(QObject* /*watched: the window*/, QEvent* event) {
    if (event->type() != QEvent::UpdateRequest) return false;
    if (sinceLastPass_.isValid() && SinceLastPass() < interval_) {
        PassLater();
        return true;
    }
    sinceLastPass_.start();
    return false;
}

std::chrono::milliseconds RepaintPacer::SinceLastPass() const {
    return std::chrono::milliseconds(sinceLastPass_.elapsed());
}

void RepaintPacer::PassLater() {
    if (pending_.isActive()) return;
    pending_.start(std::max(interval_ - SinceLastPass(), std::chrono::milliseconds(0)));
}

}  // namespace window
