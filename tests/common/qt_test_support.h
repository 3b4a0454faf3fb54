#pragma once
// Helpers of the widget tests: waiting while Qt's events run, recording a widget's moves.

#include <QCoreApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QObject>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <functional>
#include <vector>

#include "common/wait_until.h"

namespace kavalo::test {

// Lets events run (deferred deletions included) until `done` holds; tells whether it holds.
inline bool wait_until(const std::function<bool()>& done, int ceiling_ms = 60000) {
    return poll_until(
        done,
        [] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        std::chrono::milliseconds(ceiling_ms));
}

// Waits until the window is shown on the screen, with the same ceiling against a hang (Qt's
// own default of 5 s can run out on a loaded machine).
inline bool wait_exposed(QWidget* w, int ceiling_ms = 60000) {
    return QTest::qWaitForWindowExposed(w, ceiling_ms);
}

// Records every position a widget is moved to.
class MoveRecorder : public QObject {
  public:
    explicit MoveRecorder(QWidget* w) { w->installEventFilter(this); }
    std::vector<QPoint> seen;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move) seen.push_back(static_cast<QMoveEvent*>(e)->pos());
        return false;
    }
};

}  // namespace kavalo::test
