#include "platform/window/qt_pacing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/clock/clock.h"

namespace window {
namespace {

constexpr double kSecondsPerDay = 86400;

double Now() { return platform::clock().secondsSinceMidnight(); }

}  // namespace

// A precise timer, because a coarse one may fire early, inside the interval,
// and its pass would be held again.
RepaintPacer::RepaintPacer(QWidget* window, std::chrono::milliseconds interval)
    : QObject(window), window_(window), interval_(interval) {
    pending_.setSingleShot(true);
    pending_.setTimerType(Qt::PreciseTimer);
    connect(&pending_, &QTimer::timeout, this, [this] { Pass(); });
    window->installEventFilter(this);
}

void RepaintPacer::PassIfDue() {
    if (owed_ && SinceLastPass() >= interval_) Pass();
}

// While a held pass is owed, the repaint manager posts no other: the window
// stays marked dirty, and every later change only adds to the dirty region.
bool RepaintPacer::eventFilter(QObject* /*watched: the window*/, QEvent* event) {
    if (event->type() != QEvent::UpdateRequest) return false;
    if (lastPass_ && SinceLastPass() < interval_) {
        Hold();
        return true;
    }
    lastPass_ = Now();
    return false;
}

// Across midnight the time of day starts again from 0. A clock set back
// reads as a long time, and the pass goes through.
std::chrono::milliseconds RepaintPacer::SinceLastPass() const {
    double seconds = Now() - *lastPass_;
    if (seconds < 0) seconds += kSecondsPerDay;
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

void RepaintPacer::Hold() {
    owed_ = true;
    if (!pending_.isActive()) {
        pending_.start(std::clamp(interval_ - SinceLastPass(), std::chrono::milliseconds(0), interval_));
    }
}

// Low priority, as the repaint manager posts its own: input first.
void RepaintPacer::Pass() {
    owed_ = false;
    pending_.stop();
    QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

}  // namespace window
