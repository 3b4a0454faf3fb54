#pragma once
// The waits the table window asks for. Each pause, speech and step of a card's motion waits in
// a nested event loop until a precise single-shot timer of its own fires; this records the
// interval of each such timer when it fires, so that a test checks the lengths asked for and
// that each wait lasted until its timer, without measuring time.

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <utility>
#include <vector>

namespace kavalo::test {

class WaitRecorder : public QObject {
  public:
    WaitRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    ~WaitRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }
    WaitRecorder(const WaitRecorder&) = delete;
    WaitRecorder& operator=(const WaitRecorder&) = delete;

    // The intervals (ms) of the waits that ended since the last call, in order.
    std::vector<int> take() { return std::exchange(ended_, {}); }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Timer) {
            const auto* t = qobject_cast<QTimer*>(o);
            // The window's own timer is its child; a wait's timer has no parent.
            if (t && !t->parent() && t->isSingleShot() && t->timerType() == Qt::PreciseTimer)
                ended_.push_back(t->interval());
        }
        return false;
    }

  private:
    std::vector<int> ended_;
};

// Delivers what is already pending (posted events, window-system events such as a new size,
// timers that are due) without waiting for anything to come.
inline void deliver_pending_events() {
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace kavalo::test
