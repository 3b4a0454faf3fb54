// Whole simulated matches (all four seats on the computer rules, no trace): matches per second
// and nanoseconds per turn, both by the thread's CPU time.

#include <benchmark/benchmark.h>
#include <time.h>

#include "engine/simulator.h"

namespace kavalo {
namespace {

// CPU time of this thread: the figures stay meaningful on a busy machine.
double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Counts turns: each turn ends in a discard or goes out with pairs.
class TurnCounter : public GameObserver {
  public:
    int64_t turns = 0;
    void on_discard(int, int) override { ++turns; }
    void on_tietoi(int, int) override { ++turns; }
    void on_call(int, CallKind kind, int) override { turns += kind == CallKind::Tietoi; }
};

void BM_Matches(benchmark::State& state) {
    const int per_run = static_cast<int>(state.range(0));
    uint64_t seed = 1;
    int64_t matches = 0, turns = 0;
    double secs = 0;
    for (auto _ : state) {
        Simulation sim(seed++, per_run);
        TurnCounter counter;
        sim.set_listener(&counter);
        const double t0 = thread_seconds();
        const SimSummary s = sim.run();
        secs += thread_seconds() - t0;
        benchmark::DoNotOptimize(s.games);
        matches += s.matches;
        turns += counter.turns;
    }
    state.counters["matches/s"] = secs > 0 ? static_cast<double>(matches) / secs : 0.0;
    state.counters["ns/turn"] = turns ? secs * 1e9 / static_cast<double>(turns) : 0.0;
    state.counters["turns/match"] =
        matches ? static_cast<double>(turns) / static_cast<double>(matches) : 0.0;
}
BENCHMARK(BM_Matches)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavalo

BENCHMARK_MAIN();
