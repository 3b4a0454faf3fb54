// Game records. What recording adds to a game's end: the record's binary form and, with the
// history, the game's transaction with and without its record. The opening of a game's replay:
// the record read from its binary form and played through, keeping a frame per event. Also
// the bytes of a record (counters).
//
//   build/bench/bench_record

#include <benchmark/benchmark.h>

#include <vector>

#include "record/record.h"
#include "record/recorder.h"
#include "record/replay.h"
#include "sim/simulator.h"

#ifdef KAVALO_BENCH_HISTORY
#include <QCoreApplication>
#include <QTemporaryDir>

#include "history/history_db.h"
#endif

namespace kavalo {
namespace {

// Thirty games of the rules players, one with a つよい seat at seat 2.
const std::vector<RecordedGame>& games() {
    static const std::vector<RecordedGame> all = [] {
        std::vector<RecordedGame> out;
        for (const uint64_t seed : {1u, 2u}) {
            Simulation sim(seed, 1);
            GameRecorder rec(sim.engine());
            sim.set_listener(&rec);
            sim.run();
            out.insert(out.end(), rec.games().begin(), rec.games().end());
        }
        Simulation strong(3, 1, {Strength::Normal, Strength::Strong});
        GameRecorder rec(strong.engine());
        strong.set_listener(&rec);
        strong.run();
        out.insert(out.end(), rec.games().begin(), rec.games().end());
        return out;
    }();
    return all;
}

void BM_EncodeRecord(benchmark::State& state) {
    size_t i = 0, bytes = 0, n = 0;
    for (auto _ : state) {
        const std::string b = encode_binary(games()[i++ % games().size()]);
        bytes += b.size();
        ++n;
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["bytes_per_game"] = static_cast<double>(bytes) / static_cast<double>(n);
}
BENCHMARK(BM_EncodeRecord)->Unit(benchmark::kMicrosecond);

void BM_OpenReplay(benchmark::State& state) {
    std::vector<std::string> stored;
    for (const RecordedGame& g : games()) stored.push_back(encode_binary(g));
    size_t i = 0, frames = 0, n = 0;
    for (auto _ : state) {
        RecordedGame g;
        std::string why;
        decode_binary(stored[i++ % stored.size()], g, why);
        const ReplayResult r = replay_game(g, nullptr, true);
        frames += r.frames.size();
        ++n;
    }
    state.counters["frames_per_game"] = static_cast<double>(frames) / static_cast<double>(n);
}
BENCHMARK(BM_OpenReplay)->Unit(benchmark::kMillisecond);

void BM_ExportMatch(benchmark::State& state) {
    const std::vector<RecordedGame> match(games().begin(), games().begin() + 10);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = encode_json(match);
        bytes = json.size();
        std::vector<RecordedGame> back;
        std::string why;
        benchmark::DoNotOptimize(decode_json(json, back, why));
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportMatch)->Unit(benchmark::kMillisecond);

#ifdef KAVALO_BENCH_HISTORY
// One game's transaction at its end, as the recorder writes it, with or without its record.
void write_games(benchmark::State& state, bool with_record) {
    QTemporaryDir dir;
    HistoryDatabase db(dir.filePath("Kavalo-history.sqlite"));
    MatchRecord match;
    match.started_at = "2027-01-01 20:00:00";
    match.members = {"あなた", "ぽこみ", "りせら", "ぬいか"};
    int64_t id = db.start_match(match);
    int g = 0;
    for (auto _ : state) {
        const RecordedGame& r = games()[static_cast<size_t>(g) % games().size()];
        GameRecord game;
        game.game_no = g % 9 + 1;  // game 10 would finish the match
        game.total = r.totals_after;
        game.score = r.scores;
        game.played_at = match.started_at;
        if (with_record) game.record = encode_binary(r);
        id = db.record_game(id, match, game);
        if (g % 9 == 8) id = db.start_match(match);
        ++g;
    }
}
void BM_GameEndWithoutRecord(benchmark::State& state) {
    write_games(state, false);
}
void BM_GameEndWithRecord(benchmark::State& state) {
    write_games(state, true);
}
BENCHMARK(BM_GameEndWithoutRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameEndWithRecord)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace kavalo

int main(int argc, char** argv) {
#ifdef KAVALO_BENCH_HISTORY
    QCoreApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    kavalo::games();  // played before the clock runs
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
