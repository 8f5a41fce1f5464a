#pragma once
// Repaint pacing for a top-level window. A run changes its status texts and
// meter once per employee, thousands of times a second, far more often than
// anyone can see; each change would otherwise cost a repaint pass of the
// window (the controls and everything under them). Widget state changes at
// once, for every reader; only the painting is paced.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

#include "platform/window/pacing.h"

class QWidget;

namespace window {

// Lets the window's repaint passes (its UpdateRequest events, posted or sent
// by a synchronous repaint) through at most once per interval. One arriving
// sooner is dropped and a single pass is scheduled for the end of the
// interval, so that the last change is painted at most one interval after
// it was made, whatever event loop runs then (a modal box's included).
// Painting that the platform asks for (expose) is never held back.
class RepaintPacer : public QObject {
public:
    RepaintPacer(QWidget* window, std::chrono::milliseconds interval);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::chrono::milliseconds SinceLastPass() const;
    void PassLater();

    QWidget* window_;
    std::chrono::milliseconds interval_;
    QElapsedTimer sinceLastPass_;
    QTimer pending_;
};

}  // namespace window
