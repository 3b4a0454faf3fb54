#pragma once
// A simulated one-match table whose HistoryRecorder writes into a history file, with a relay
// that lets a test act on a game's events; the rows of such a file, and the trace its records
// replay to.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "common/memory_trace.h"
#include "history/history_db.h"
#include "history/history_recorder.h"
#include "record/record.h"
#include "record/replay.h"
#include "sim/simulator.h"
#include "sim/trace_writer.h"

namespace kavalo {

// The matches with their seats and the games with theirs, a row of text each.
inline std::vector<std::string> rows_of(const QString& path) {
    std::vector<std::string> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "rows");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"SELECT m.id, m.finished, s.seat, s.name, s.total, s.rank FROM matches m "
              "JOIN match_seats s ON s.match_id = m.id ORDER BY m.id, s.seat",
              "SELECT g.match_id, g.game_no, g.ended, g.winner, s.seat, s.score, s.streak_bonus, "
              "s.total FROM games g JOIN game_seats s ON s.game_id = g.id "
              "ORDER BY g.match_id, g.game_no, s.seat"}) {
            EXPECT_TRUE(q.exec(QString::fromLatin1(sql)));
            while (q.next()) {
                std::string line;
                for (int i = 0; i < q.record().count(); ++i) {
                    line += q.value(i).toString().toStdString() + "|";
                }
                out.push_back(line);
            }
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("rows");
    return out;
}

// The one number a statement answers on the file at path (-1 when it answers none).
inline int number_of(const QString& path, const char* sql) {
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "number");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        if (q.exec(QString::fromLatin1(sql)) && q.next()) n = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("number");
    return n;
}

// Every event on to the recorder; a test may act after each discard and streak step.
class Relay : public GameObserver {
  public:
    explicit Relay(HistoryRecorder& rec) : rec_(rec) {}
    std::function<void(int game, int discards, int p)> at_discard;
    std::function<void(int game)> at_streak;

    void on_match(int m) override { rec_.on_match(m); }
    void on_resume(int m, int finished) override { rec_.on_resume(m, finished); }
    void on_deal(int game, int first) override {
        game_ = game;
        discards_ = 0;
        rec_.on_deal(game, first);
    }
    void on_draw(int p, int card, int left) override { rec_.on_draw(p, card, left); }
    void on_move(int p, const Move& m) override { rec_.on_move(p, m); }
    void on_quiet_point() override { rec_.on_quiet_point(); }
    void on_discard(int p, int) override {
        if (at_discard) at_discard(game_, ++discards_, p);
    }
    void on_game_end(int game, bool drawn) override { rec_.on_game_end(game, drawn); }
    void on_streak() override {
        rec_.on_streak();
        if (at_streak) at_streak(game_);
    }

  private:
    HistoryRecorder& rec_;
    int game_ = 0;
    int discards_ = 0;
};

// Its match kept in `match_file` when one is given. A failure to record fails the test.
struct RecordedTable {
    RecordedTable(const QString& path, uint64_t seed, const std::string& match_file = {})
        : db(path),
          sim(seed, 1),
          rec(
              sim.engine(), [this] { return &db; },
              [](const QString& t) { ADD_FAILURE() << t.toStdString(); }),
          relay(rec) {
        sim.set_listener(&relay);
        if (!match_file.empty()) sim.set_match_file(match_file);
    }
    HistoryDatabase db;
    Simulation sim;
    HistoryRecorder rec;
    Relay relay;
};

inline  // The simulator's trace of the games the file's newest match holds records of.
    std::string
    replayed(HistoryDatabase& db, int* games, int* in_play = nullptr) {
    const std::optional<StoredMatch> last = db.last_match();
    EXPECT_TRUE(last.has_value());
    if (!last) return {};
    test::MemoryTrace out;
    *games = 0;
    for (const StoredRecord& r : db.game_records(last->id)) {
        if (r.in_play) {
            if (in_play) ++*in_play;
            continue;
        }
        RecordedGame g;
        std::string why;
        EXPECT_TRUE(decode_binary(r.record, g, why)) << why;
        EXPECT_EQ(g.game, r.game_no);
        GameReplay table(g);
        TraceWriter trace(table.engine(), table.view());
        trace.out = out.file();
        const ReplayResult res = table.run(&trace);
        trace.flush(true);
        EXPECT_TRUE(res.ok) << "game " << g.game << ": " << res.reason;
        ++*games;
    }
    return out.text();
}

}  // namespace kavalo
