#pragma once
// Repaint pacing for a top-level window. A run changes its status texts and
// meter once per employee, thousands of times a second, far more often than
// anyone can see; each change would otherwise cost a repaint pass of the
// window (the controls and everything under them). Widget state changes at
// once, for every reader; only the painting is paced.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

#include "platform/window/pacing.h"

class QWidget;

namespace window {

// Lets the window's repaint passes (its UpdateRequest events, posted or sent
// by a synchronous repaint) through at most once per interval, as the
// process's clock (platform/clock) tells time. One arriving sooner is held:
// a single pass is owed, and is posted by PassIfDue once the interval is
// over, or else by a timer at the end of the interval, so that the last
// change is painted about one interval after it was made, whatever event
// loop runs then (a modal box's included). Painting that the platform asks
// for (expose) is never held back.
class RepaintPacer : public QObject {
public:
    RepaintPacer(QWidget* window, std::chrono::milliseconds interval);

    // Posts the owed pass when the interval since the last pass is over.
    // The window calls it each time it handles its pending messages.
    void PassIfDue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::chrono::milliseconds SinceLastPass() const;
    void Hold();
    void Pass();

    QWidget* window_;
    std::chrono::milliseconds interval_;
    std::optional<double> lastPass_;  // seconds since midnight
    bool owed_ = false;
    QTimer pending_;
};

}  // namespace window
