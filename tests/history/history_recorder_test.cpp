// The recorder under the simulator: a write that fails (another copy holds the database's
// write lock) is told once, the rest of that match is left out, the games go on, the file is
// not set aside, and the next match after the lock is gone is recorded whole.
#include "history/history_recorder.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "engine/simulator.h"
#include "history/history_db.h"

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

}  // namespace
}  // namespace kavalo
