// Launch-to-painted probe. argv[1]: the launch moment in nanoseconds since the epoch (the
// script's clock just before exec). Prints the milliseconds until the first paint of the
// window's client area has been flushed, then exits.
//
// With KAVALO_PROBE_TABLE the window is Form1, opened exactly as the program opens it
// (fonts, settings file of the program folder argv[2], the four default members); otherwise a
// minimal Qt Widgets main window with one label.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#ifdef KAVALO_PROBE_TABLE
#include "settings/settings.h"
#include "table/table_window.h"
#include "table/ui_text.h"
#endif

namespace {

long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class FirstPaint : public QObject {
  public:
    explicit FirstPaint(long long t0) : t0_(t0) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Report once the paint has reached the screen (the flush follows this event).
            QTimer::singleShot(0, [t0 = t0_] {
                std::printf("%.1f\n", (now_ns() - t0) / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

  private:
    long long t0_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const long long t0 = argc > 1 ? std::atoll(argv[1]) : now_ns();
    QApplication app(argc, argv);
    FirstPaint probe(t0);
#ifdef KAVALO_PROBE_TABLE
    using namespace kavalo;
    prefer_proportional_japanese_fallback();  // as the program does
    static ProgramData pd;
    pd.program_dir = argc > 2 ? argv[2] : program_folder();
    if (load_settings(pd) != LoadResult::Ok) return 1;
    seat_default_members(pd);
    auto* w = new TableWindow(pd, TableHooks{});
    w->surface()->installEventFilter(&probe);
#else
    auto* w = new QMainWindow;
    w->setWindowTitle("minimal");
    auto* label = new QLabel("Hello", w);
    w->setCentralWidget(label);
    w->resize(792, 540);
    label->installEventFilter(&probe);
#endif
    w->show();
    const int rc = app.exec();
    delete w;
    return rc;
}
