// One step of a card motion (the picture moved 30 pixels, then the window repainted by the
// event processing that move_picture runs between steps) on a table full of cards. Goal: under 2
// ms, so that a card crossing the table takes about as long as its 14 steps of 1 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "model/cards.h"
#include "settings/settings.h"
#include "table/table_window.h"

namespace kavalo {
namespace {

class Paints : public QObject {
  public:
    int n = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        n += e->type() == QEvent::Paint;
        return false;
    }
};

// A table in the middle of a game: four hands, runs and groups laid, the pile shown.
struct FullTable {
    QTemporaryDir dir;
    ProgramData pd;
    std::unique_ptr<TableWindow> w;

    FullTable() {
        QDir(dir.path()).mkpath("help");
        pd.program_dir = dir.path().toStdString();
        load_settings(pd);
        seat_default_members(pd);
        w = std::make_unique<TableWindow>(pd, TableHooks{}, std::make_unique<SeededRandom>(1));
        w->set_time_scale(0);
        w->set_preferences(Preferences{});  // 標準, whatever the person chose
        w->show();
        GameState& g = w->engine().state();
        g.stock_left = 24;
        w->reset_table(g.stock_left);
        int next = 1;
        for (int p = 1; p <= 4; ++p) {
            for (int s = 1; s <= 7; ++s) {
                g.hand(p, s) = next;
                next += 1;
            }
            g.hand_count(p) = 7;
        }
        for (int i = 1; i <= 7; ++i) {
            for (int p = 1; p <= 4; ++p) w->deal_card(p, i, g.hand(p, i));
        }
        for (int p = 1; p <= 4; ++p) w->arrange(p);
        // Runs of suits 3 and 4 and four groups from the cards not in the hands.
        for (int cd = 30; cd <= 39; ++cd) w->move_to_table(2, 8, cd, 0);
        for (int cd = 44; cd <= 52; ++cd) w->move_to_table(3, 8, cd, 0);
        for (int d = 1; d <= 4; ++d) w->move_to_table(4, 8, 40 + d - 1, d);
        g.discard_pile(1) = 29;
        g.discard_count = 1;
        w->pile_changed();
        QCoreApplication::processEvents();
    }
};

// Argument 1: the window at 1920 x 1080, the whole table scaled up.
void BM_MotionStep(benchmark::State& state) {
    FullTable t;
    if (state.range(0) == 1) {
        t.w->resize(1920, 1080);
        QCoreApplication::processEvents();
    }
    CardPicture* card = t.w->img(t.w->engine().state().hand(1, 1));
    card->raise();
    Paints paints;
    t.w->surface()->installEventFilter(&paints);
    const QPoint a = t.w->img(40)->pos(), b = a + QPoint(30, 0);
    bool there = false;
    for (auto _ : state) {
        there = !there;
        card->move(there ? b : a);
        QCoreApplication::processEvents();  // move_picture's event point: repaint
    }
    state.counters["paints_per_step"] =
        benchmark::Counter(paints.n, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MotionStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A re-layout of the full table at a new window size, with the repaint it brings. Goal: under
// 16 ms (one frame of a 60 Hz screen while the window is dragged larger or smaller).
void BM_RelayoutAtANewSize(benchmark::State& state) {
    FullTable t;
    const QSize sizes[] = {{1920, 1080}, {1100, 760}, {1600, 900}};
    size_t i = 0;
    for (auto _ : state) {
        t.w->resize(sizes[i++ % 3]);
        QCoreApplication::processEvents();  // the size change, the re-layout and the paint
    }
    state.counters["layouts"] = t.w->layout_count();
}
BENCHMARK(BM_RelayoutAtANewSize)->Unit(benchmark::kMillisecond);

// A whole motion across the table at the real 1 ms sleep: 14 steps and 13 sleeps.
void BM_CardAcrossTheTable(benchmark::State& state) {
    FullTable t;
    t.w->set_time_scale(1.0);
    const int cd = t.w->engine().state().hand(1, 2);
    const QPoint from = t.w->img(cd)->pos();
    for (auto _ : state) {
        t.w->move_picture(cd, from.x(), from.y(), from.x() + 400, from.y() - 200, 1);
        t.w->img(cd)->move(from);
    }
}
BENCHMARK(BM_CardAcrossTheTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavalo

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
