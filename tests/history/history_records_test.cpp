// Game records in the history: each game's record is written with its scores and replays to
// the game the simulator traced; a match resumed in a game records that game whole; a file of
// version 1 (written by the program before records) is upgraded in place with all its rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/memory_trace.h"
#include "engine/saved_match.h"
#include "history/history_db.h"
#include "history/history_recorder.h"
#include "history/recorded_table.h"
#include "record/record.h"
#include "record/replay.h"
#include "sim/simulator.h"
#include "sim/trace_writer.h"

namespace kavalo {
namespace {

using test::MemoryTrace;

int user_version(const QString& path) {
    int v = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "version");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        if (q.exec("PRAGMA user_version") && q.next()) v = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("version");
    return v;
}

// The simulator's trace of the games the file's newest match holds records of.
std::string replayed(HistoryDatabase& db, int* games, int* in_play = nullptr) {
    const std::optional<StoredMatch> last = db.last_match();
    EXPECT_TRUE(last.has_value());
    if (!last) return {};
    MemoryTrace out;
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

TEST(HistoryRecords, EachGamesRecordIsWrittenWithItsScoresAndReplaysToItsTrace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Kavalo-history.sqlite");
    const std::string save = dir.filePath("Kavalo.match").toStdString();
    RecordedTable t(path, 31, save);
    MemoryTrace trace;
    t.sim.set_trace(trace.file());
    // While a game is in play, its record so far is kept with the match.
    int checked = 0;
    t.relay.at_discard = [&](int game, int discards, int) {
        if (discards != 6) return;
        int games = 0, in_play = 0;
        replayed(t.db, &games, &in_play);
        EXPECT_EQ(games, game - 1);
        EXPECT_EQ(in_play, 1) << "game " << game;
        ++checked;
    };
    t.sim.run();
    EXPECT_GE(checked, 5);
    int games = 0, in_play = 0;
    EXPECT_EQ(replayed(t.db, &games, &in_play), trace.text());
    EXPECT_EQ(games, 10);
    EXPECT_EQ(in_play, 0) << "nothing in play after the match";
    EXPECT_EQ(user_version(path), 2);
}

// Kept in game 4 and ended just after game 4 was written; resumed in game 4 (played again) and
// ended in the middle of game 8; resumed there: the file holds the records of the ten games,
// and they replay to the uninterrupted match's trace.
TEST(HistoryRecords, AMatchResumedInAGameRecordsEveryGameWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr uint64_t kSeed = 11;
    MemoryTrace whole;
    {
        Simulation sim(kSeed, 1);
        sim.set_trace(whole.file());
        sim.run();
    }
    const QString cut = dir.filePath("cut.sqlite");
    const std::string save = dir.filePath("Kavalo.match").toStdString();
    const std::string in_game_4 = dir.filePath("in-game-4.match").toStdString();
    volatile std::sig_atomic_t stop = 0;
    {
        RecordedTable t(cut, kSeed, save);
        t.relay.at_discard = [&](int game, int, int p) {
            if (game == 4 && p == 1 && !std::filesystem::exists(in_game_4))
                std::filesystem::copy_file(save, in_game_4);
        };
        t.relay.at_streak = [&](int game) { stop = game == 4; };
        t.sim.set_stop_flag(&stop);
        t.sim.run();
    }
    const SavedMatchLoad first = load_saved_match(in_game_4, false);
    ASSERT_EQ(first.status, SavedMatchLoad::Status::Ok);
    ASSERT_EQ(first.match.point, SavedMatch::Point::HomeSeatsTurn);
    {
        stop = 0;
        RecordedTable t(cut, kSeed, save);
        t.relay.at_discard = [&](int game, int discards, int) {
            stop = game == 8 && discards == 9;
        };
        t.sim.set_stop_flag(&stop);
        t.sim.resume_from(first.match);
        bool resumed = false;
        t.sim.run(&resumed);
        ASSERT_TRUE(resumed);
    }
    {
        RecordedTable t(cut, kSeed, save);
        const SavedMatchLoad second = load_saved_match(save, false);
        ASSERT_EQ(second.status, SavedMatchLoad::Status::Ok);
        ASSERT_EQ(second.match.game_no, 8);
        t.sim.resume_from(second.match);
        bool resumed = false;
        t.sim.run(&resumed);
        ASSERT_TRUE(resumed);
        int games = 0;
        EXPECT_EQ(replayed(t.db, &games), whole.text());
        EXPECT_EQ(games, 10);
    }
}

// A file written by the program before game records (kept under data/): opened, it is of
// version 2 with every row it had, and the next match is recorded into it with its records.
TEST(HistoryRecords, AVersionOneFileIsUpgradedInPlaceWithAllItsRows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Kavalo-history.sqlite");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVALO_HISTORY_DATA "/history-version1.sqlite"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(user_version(path), 1);
    const std::vector<std::string> before = rows_of(path);
    ASSERT_EQ(before.size(), 3u * 4u + 26u * 4u);
    {
        HistoryDatabase db(path);
        ASSERT_TRUE(db.ok()) << db.last_error().toStdString();
        EXPECT_TRUE(db.notice().isEmpty()) << db.notice().toStdString();
        EXPECT_TRUE(db.set_aside_path().isEmpty());
        EXPECT_EQ(db.games(), 26);
        EXPECT_EQ(db.finished_matches(), 2);
    }
    EXPECT_EQ(user_version(path), 2);
    EXPECT_EQ(rows_of(path), before);
    {
        RecordedTable t(path, 5);
        t.sim.run();
        int games = 0;
        replayed(t.db, &games);
        EXPECT_EQ(games, 10);
    }
    const std::vector<std::string> after = rows_of(path);
    ASSERT_GT(after.size(), before.size());
    // The old rows are there as they were, with the new match's.
    ASSERT_EQ(after.size(), before.size() + 4u + 40u);
    for (const std::string& row : before) {
        EXPECT_NE(std::find(after.begin(), after.end(), row), after.end()) << row;
    }
    // A version 2 file opens again as it is.
    HistoryDatabase again(path);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.games(), 36);
}

}  // namespace
}  // namespace kavalo
