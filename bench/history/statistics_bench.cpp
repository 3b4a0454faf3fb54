// The statistics window opened and drawn over a history of 10,000 finished matches (100,000
// games) of eight characters; "あなた" played all of them, so its chart has 10,000 points.
// Every game has its record (the binary form of src/record, real games of the simulator), as
// the history keeps them; the file's size is printed (goal: under 100 MB).
// Goal: under 200 ms. Two figures: with the database already open (the table window keeps it
// open once a game has been recorded) and with the opening (and its check) included.
//
//   build/bench/bench_history

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <memory>
#include <vector>

#include "history/history_db.h"
#include "record/record.h"
#include "record/recorder.h"
#include "sim/simulator.h"
#include "table/statistics_window.h"

namespace kavalo {
namespace {

constexpr int kMatches = 10000;
const char* const kNames[] = {"あなた", "ミカ", "ユイ", "サキ", "レン", "アオイ", "ハル", "ナギ"};

// Written in one transaction straight into the schema: the recorder's one transaction per
// game would take minutes for a hundred thousand games.
// The records of a few simulated matches, stored round and round.
std::vector<QByteArray> sample_records() {
    std::vector<QByteArray> out;
    for (const uint64_t seed : {1u, 2u, 3u}) {
        Simulation sim(seed, 1);
        GameRecorder rec(sim.engine());
        sim.set_listener(&rec);
        sim.run();
        for (const RecordedGame& g : rec.games()) {
            const std::string b = encode_binary(g);
            out.emplace_back(b.data(), static_cast<qsizetype>(b.size()));
        }
    }
    return out;
}

struct History {
    QTemporaryDir dir;
    QString path = dir.filePath("Kavalo-history.sqlite");

    History() {
        { HistoryDatabase create(path); }
        const std::vector<QByteArray> records = sample_records();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
            db.setDatabaseName(path);
            db.open();
            db.transaction();
            QSqlQuery match(db), seat(db), game(db), game_seat(db), record(db);
            record.prepare("INSERT INTO game_records(game_id, record) VALUES(?, ?)");
            match.prepare("INSERT INTO matches(id, started_at, finished) VALUES(?, ?, 1)");
            seat.prepare(
                "INSERT INTO match_seats(match_id, seat, name, total, rank) VALUES(?, ?, ?, ?, ?)");
            game.prepare(
                "INSERT INTO games(id, match_id, game_no, ended, winner, played_at) "
                "VALUES(?, ?, ?, ?, ?, ?)");
            game_seat.prepare(
                "INSERT INTO game_seats(game_id, seat, score, streak_bonus, total) "
                "VALUES(?, ?, ?, ?, ?)");
            int game_id = 0;
            for (int m = 1; m <= kMatches; ++m) {
                match.addBindValue(m);
                match.addBindValue(QStringLiteral("2026-01-01 20:00:00"));
                match.exec();
                for (int s = 1; s <= 4; ++s) {
                    const int total = (m * 37 + s * 101) % 900 - 100;
                    seat.addBindValue(m);
                    seat.addBindValue(s);
                    seat.addBindValue(
                        QString::fromUtf8(s == 1 ? kNames[0] : kNames[1 + (m + s) % 7]));
                    seat.addBindValue(total);
                    seat.addBindValue(s);
                    seat.exec();
                }
                for (int g = 1; g <= 10; ++g) {
                    ++game_id;
                    game.addBindValue(game_id);
                    game.addBindValue(m);
                    game.addBindValue(g);
                    game.addBindValue(QString::fromLatin1(g == 4 ? "tietoi" : "win"));
                    game.addBindValue(1 + (m + g) % 4);
                    game.addBindValue(QStringLiteral("2026-01-01 20:00:00"));
                    game.exec();
                    for (int s = 1; s <= 4; ++s) {
                        game_seat.addBindValue(game_id);
                        game_seat.addBindValue(s);
                        game_seat.addBindValue(10 * s);
                        game_seat.addBindValue(0);
                        game_seat.addBindValue(10 * s * g);
                        game_seat.exec();
                    }
                    record.addBindValue(game_id);
                    record.addBindValue(records[static_cast<size_t>(game_id) % records.size()]);
                    record.exec();
                }
            }
            db.commit();
            QSqlQuery(db).exec("PRAGMA wal_checkpoint(TRUNCATE)");
            db.close();
        }
        QSqlDatabase::removeDatabase("fill");
        std::printf("history of %d matches with their records: %.1f MB\n", kMatches,
                    static_cast<double>(QFileInfo(path).size()) / 1e6);
    }
};

History& history() {
    static History h;
    return h;
}

void open_window(HistoryDatabase* db) {
    StatisticsWindow w(db, 250, "あなた");
    w.show();
    benchmark::DoNotOptimize(w.grab());  // drawn once, table and chart
}

void BM_StatisticsWindowOpens(benchmark::State& state) {
    HistoryDatabase db(history().path);
    for (auto _ : state) open_window(&db);
}
BENCHMARK(BM_StatisticsWindowOpens)->Unit(benchmark::kMillisecond);

void BM_StatisticsWindowOpensWithTheDatabase(benchmark::State& state) {
    for (auto _ : state) {
        HistoryDatabase db(history().path);
        open_window(&db);
    }
}
BENCHMARK(BM_StatisticsWindowOpensWithTheDatabase)->Unit(benchmark::kMillisecond);

// The parts: the opening with its check, the figures, one character's totals.
void BM_DatabaseOpens(benchmark::State& state) {
    for (auto _ : state) {
        HistoryDatabase db(history().path);
        benchmark::DoNotOptimize(db.ok());
    }
}
BENCHMARK(BM_DatabaseOpens)->Unit(benchmark::kMillisecond);

void BM_Figures(benchmark::State& state) {
    HistoryDatabase db(history().path);
    for (auto _ : state) benchmark::DoNotOptimize(db.character_stats());
}
BENCHMARK(BM_Figures)->Unit(benchmark::kMillisecond);

void BM_TotalsOfOneCharacter(benchmark::State& state) {
    HistoryDatabase db(history().path);
    for (auto _ : state) benchmark::DoNotOptimize(db.totals_of("あなた"));
}
BENCHMARK(BM_TotalsOfOneCharacter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavalo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kavalo::history();  // filled before the clock runs
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
