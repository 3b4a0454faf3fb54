// The recorder under the simulator: a write that fails (another copy holds the database's
// write lock) is told once, the rest of that match is left out, the games go on, the file is
// not set aside, and the next match after the lock is gone is recorded whole.
#include "history/history_recorder.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/saved_match.h"
#include "history/history_db.h"
#include "history/recorded_table.h"
#include "sim/simulator.h"

namespace kavalo {
namespace {

// Passes the events on to the recorder and runs `at_match` before each match starts.
class MatchHook : public GameObserver {
  public:
    MatchHook(HistoryRecorder& rec, std::function<void(int)> at_match)
        : rec_(rec), at_match_(std::move(at_match)) {}
    void on_match(int m) override {
        at_match_(m);
        rec_.on_match(m);
    }
    void on_game_end(int game, bool drawn) override { rec_.on_game_end(game, drawn); }
    void on_streak() override { rec_.on_streak(); }

  private:
    HistoryRecorder& rec_;
    std::function<void(int)> at_match_;
};

TEST(HistoryRecorder, AFailedWriteIsToldOnceAndTheGameGoesOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Kavalo-history.sqlite");
    HistoryDatabase db(path);
    ASSERT_TRUE(db.ok());

    // Another copy of the game holding the write lock through matches 1 and 2.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
    other.setDatabaseName(path);
    ASSERT_TRUE(other.open());
    QSqlQuery lock(other);
    ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));

    std::vector<std::string> told;
    Simulation sim(4, 3);
    HistoryRecorder rec(
        sim.engine(), [&] { return &db; },
        [&](const QString& t) { told.push_back(t.toStdString()); });
    MatchHook hook(rec, [&](int m) {
        if (m == 3) {
            EXPECT_TRUE(lock.exec("COMMIT"));
        }
    });
    sim.set_listener(&hook);
    const SimSummary s = sim.run();
    lock.finish();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other");

    EXPECT_EQ(s.matches, 3);
    EXPECT_EQ(s.games, 30);
    ASSERT_EQ(told.size(), 1u) << "told once, not every game";
    EXPECT_NE(told[0].find(path.toStdString()), std::string::npos) << told[0];
    EXPECT_TRUE(db.ok());
    EXPECT_TRUE(db.set_aside_path().isEmpty()) << "a busy file is not damaged";
    EXPECT_EQ(db.games(), 10);
    EXPECT_EQ(db.finished_matches(), 1);
}

// Every row of a history file but the clock's stamps, one line each, in a fixed order.

SavedMatch load(const std::string& path) {
    const SavedMatchLoad l = load_saved_match(path, false);
    EXPECT_EQ(l.status, SavedMatchLoad::Status::Ok) << l.reason;
    return l.match;
}

// A match ended twice before its end (the second time just after a game was written, but before
// the match was kept past it) and resumed each time leaves the history the uninterrupted match
// leaves: one match, its ten games once each, the same totals and places, and the records of
// the ten games, which replay to the uninterrupted match's trace.
TEST(HistoryRecorder, AResumedMatchIsRecordedOnceAsTheUninterruptedOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr uint64_t kSeed = 11;

    const QString whole = dir.filePath("whole.sqlite");
    test::MemoryTrace trace;
    {
        RecordedTable t(whole, kSeed);
        t.sim.set_trace(trace.file());
        t.sim.run();
    }
    const std::vector<std::string> expected = rows_of(whole);
    ASSERT_EQ(expected.size(), 4u + 40u);

    const QString cut = dir.filePath("cut.sqlite");
    const std::string save = dir.filePath("Kavalo.match").toStdString();
    const std::string in_game_4 = dir.filePath("in-game-4.match").toStdString();
    volatile std::sig_atomic_t stop = 0;
    {
        // Kept in game 4, ended just after game 4 was written.
        RecordedTable t(cut, kSeed, save);
        // Seat 1's discard follows the quiet point of its turn.
        t.relay.at_discard = [&](int game, int, int p) {
            if (game == 4 && p == 1 && !std::filesystem::exists(in_game_4))
                std::filesystem::copy_file(save, in_game_4);
        };
        t.relay.at_streak = [&](int game) { stop = game == 4; };
        t.sim.set_stop_flag(&stop);
        t.sim.run();
        ASSERT_EQ(t.db.games(), 4);
    }
    const SavedMatch first = load(in_game_4);
    ASSERT_EQ(first.point, SavedMatch::Point::HomeSeatsTurn);
    ASSERT_EQ(first.game_no, 4);
    {
        // Resumed in game 4 (which is played again), ended in game 8.
        stop = 0;
        RecordedTable t(cut, kSeed, save);
        t.relay.at_discard = [&](int game, int discards, int) {
            stop = game == 8 && discards == 9;
        };
        t.sim.set_stop_flag(&stop);
        t.sim.resume_from(first);
        bool resumed = false;
        t.sim.run(&resumed);
        ASSERT_TRUE(resumed);
        EXPECT_EQ(t.db.games(), 7) << "game 4 once";
    }
    {
        RecordedTable t(cut, kSeed, save);
        const SavedMatch second = load(save);
        ASSERT_EQ(second.game_no, 8);
        t.sim.resume_from(second);
        bool resumed = false;
        t.sim.run(&resumed);
        ASSERT_TRUE(resumed);
        EXPECT_FALSE(saved_match_exists(save));
        // Each game's record whole, game 4 and 8 from the records kept in them.
        int games = 0;
        EXPECT_EQ(replayed(t.db, &games), trace.text());
        EXPECT_EQ(games, 10);
    }
    EXPECT_EQ(rows_of(cut), expected);
}

// A resumed match whose row is not the file's newest (another match was started since, or the
// file was new) goes on in a row of its own instead of adding its games to another match.
TEST(HistoryRecorder, AResumedMatchNeverJoinsAnotherMatchsRow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string save = dir.filePath("Kavalo.match").toStdString();
    volatile std::sig_atomic_t stop = 0;
    {
        Simulation sim(3, 1);
        HistoryRecorder none(sim.engine(), [] { return nullptr; }, {});
        Relay relay(none);
        sim.set_match_file(save);
        sim.set_stop_flag(&stop);
        relay.at_discard = [&](int game, int discards, int) { stop = game == 4 && discards == 5; };
        sim.set_listener(&relay);
        sim.run();
    }
    const SavedMatch kept = load(save);
    ASSERT_EQ(kept.game_no, 4);

    // The newest match of the file: other members, then the same members with other totals.
    const QString path = dir.filePath("h.sqlite");
    HistoryDatabase db(path);
    MatchRecord other;
    other.started_at = "2026-01-01 00:00:00";
    other.members = {"a", "b", "c", "d"};
    GameRecord game;
    for (game.game_no = 1; game.game_no <= 3; ++game.game_no) {
        ASSERT_NE(db.record_game(db.last_match() ? db.last_match()->id : 0, other, game), 0);
    }
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            for (int p = 0; p < 4; ++p)
                other.members[static_cast<size_t>(p)] = kept.member_name(p + 1);
            const int64_t id = db.start_match(other);
            for (game.game_no = 1; game.game_no <= 3; ++game.game_no) {
                ASSERT_EQ(db.record_game(id, other, game), id);
            }
        }
        const int64_t before = db.last_match()->id;
        Simulation sim(3, 1);
        HistoryRecorder rec(sim.engine(), [&] { return &db; }, {});
        Relay relay(rec);
        sim.set_listener(&relay);
        sim.resume_from(kept);
        sim.run();
        const std::optional<StoredMatch> last = db.last_match();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->id, before + 1) << "round " << round;
        EXPECT_TRUE(last->finished);
        EXPECT_EQ(last->game_totals.size(), 10u) << "games 4-10, after empty slots for 1-3";
        EXPECT_EQ(rec.match_id(), last->id);
    }
}

}  // namespace
}  // namespace kavalo
