// Launch-to-painted probe, timed from inside the program. argv[1]: the launch moment in
// nanoseconds since the epoch (taken just before the exec); argv[2]: the program folder.
// Prints the milliseconds until the first paint of the window has been flushed, then ends,
// or with --stay goes on running (the window stays up for the display-side measurements).
//
// With KAVALO_PROBE_START_MENU the window is the start menu (frmspl5), opened as the program
// opens it (fonts, the settings file of the program folder); otherwise a minimal Qt 6 Widgets
// window with 140 labels, the reference point.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef KAVALO_PROBE_START_MENU
#include "materials/start_menu.h"
#include "model/program_data.h"
#include "settings/settings.h"
#include "table/ui_text.h"
#endif

namespace {

long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Watches every widget; the first paint of any widget of `window` is the window's first paint.
class FirstPaint : public QObject {
  public:
    FirstPaint(long long t0, bool stay) : t0_(t0), stay_(stay) {}
    QWidget* window = nullptr;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (seen_ || e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        if (static_cast<QWidget*>(o)->window() != window) return false;
        seen_ = true;
        // The window's paint is flushed to the display right after this event.
        QTimer::singleShot(0, [t0 = t0_, stay = stay_] {
            std::printf("%.1f\n", static_cast<double>(now_ns() - t0) / 1e6);
            std::fflush(stdout);
            if (!stay) std::_Exit(0);
        });
        return false;
    }

  private:
    long long t0_;
    bool stay_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const long long t0 = argc > 1 ? std::atoll(argv[1]) : now_ns();
    bool stay = false;
    for (int i = 1; i < argc; ++i) stay = stay || std::strcmp(argv[i], "--stay") == 0;
    QApplication app(argc, argv);
    FirstPaint probe(t0, stay);
    app.installEventFilter(&probe);
#ifdef KAVALO_PROBE_START_MENU
    using namespace kavalo;
    app.setQuitOnLastWindowClosed(false);
    prefer_proportional_japanese_fallback();  // as the program does
    static ProgramData pd;
    pd.program_dir = argc > 2 && argv[2][0] != '-' ? argv[2] : program_folder();
    pd.load_state = LoadState::MustRead;
    auto* w = new StartMenu(pd, [] { std::_Exit(0); });
    w->setAttribute(Qt::WA_DeleteOnClose);
#else
    auto* w = new QWidget;
    w->setWindowTitle(QStringLiteral("minimal"));
    auto* grid = new QGridLayout(w);
    for (int i = 0; i < 140; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("Label %1").arg(i + 1), w), i / 10, i % 10);
    }
    w->resize(727, 660);
#endif
    probe.window = w;
    w->show();
    return app.exec();
}
