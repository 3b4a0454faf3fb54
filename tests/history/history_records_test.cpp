// Game records in the history: each game's record is written with its scores and replays to
// the game the simulator traced (a resumed match: history_recorder_test); a file of version 1
// (written by the program before records) is upgraded in place with all its rows.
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

// A file that says version 2 but lacks the record tables is not one this program wrote: set
// aside, and a new one started.
TEST(HistoryRecords, AVersionTwoFileWithoutItsRecordTablesIsSetAside) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Kavalo-history.sqlite");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVALO_HISTORY_DATA "/history-version1.sqlite"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec("PRAGMA user_version=2"));
        q.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase("raw");
    HistoryDatabase db(path);
    EXPECT_TRUE(db.ok());
    EXPECT_FALSE(db.set_aside_path().isEmpty());
    EXPECT_EQ(db.games(), 0);
    EXPECT_EQ(user_version(db.set_aside_path()), 2);
}

}  // namespace
}  // namespace kavalo
