// Whole simulated matches (all four seats on the computer rules, no trace): matches per second
// and nanoseconds per turn, both by the thread's CPU time. Saving the match at a quiet point
// (before every turn of the person): wall time of one save, the file synced to the disk.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "engine/saved_match.h"
#include "sim/simulator.h"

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

// Keeps the engine's first quiet point of the fifth game, where the table is well filled.
class FifthGame : public MatchStore {
  public:
    Engine* engine = nullptr;
    std::unique_ptr<SavedMatch> kept;
    bool save(const SavedMatch& m) override {
        if (!kept && m.game_no == 5 && m.point == SavedMatch::Point::HomeSeatsTurn)
            kept = std::make_unique<SavedMatch>(m);
        return true;
    }
    void remove() override {}
};

// The match at the person's turn in the fifth game of seed 3's first match; null if there is
// no such quiet point (then the benchmark reports an error).
std::unique_ptr<SavedMatch> match_in_fifth_game() {
    Simulation sim(3, 1);
    FifthGame probe;
    sim.engine().set_match_store(&probe);
    sim.run();
    return std::move(probe.kept);
}

// One save as the engine makes it at a quiet point: the match taken from the engine, written
// as text with its checksum to a temporary file in a folder on the disk (the folder of the
// settings file in the program), synced, renamed over the last save, the folder synced.
void BM_SaveAtQuietPoint(benchmark::State& state) {
    const std::unique_ptr<SavedMatch> kept = match_in_fifth_game();
    if (!kept) {
        state.SkipWithError("no quiet point in the fifth game");
        return;
    }
    char folder[] = "/var/tmp/kavalo-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    MatchFile file(saved_match_path(std::string(folder) + "/Kavalo.ini"));
    std::size_t bytes = 0;
    for (auto _ : state) {
        SavedMatch m = *kept;  // the engine builds it afresh each time
        benchmark::DoNotOptimize(m);
        if (!file.save(m)) {
            state.SkipWithError(file.last_result().reason.c_str());
            break;
        }
        bytes = encode_saved_match(m).size();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    std::remove(file.path().c_str());
    std::remove(folder);
}
BENCHMARK(BM_SaveAtQuietPoint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without the disk: building and encoding the match only.
void BM_EncodeMatch(benchmark::State& state) {
    const std::unique_ptr<SavedMatch> kept = match_in_fifth_game();
    if (!kept) {
        state.SkipWithError("no quiet point in the fifth game");
        return;
    }
    for (auto _ : state) {
        SavedMatch m = *kept;
        std::string text = encode_saved_match(m);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_EncodeMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavalo

BENCHMARK_MAIN();
