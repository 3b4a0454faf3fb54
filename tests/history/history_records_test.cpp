// Game records in the history: each game's record is written with its scores and replays to
// the game the simulator traced (a resumed match: history_recorder_test); files of version 1
// (written by the program before records) and 2 (before reviews) are upgraded in place with all
// their rows and records.
#include <gtest/gtest.h>

#include <QDir>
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
#include "review/review.h"
#include "sim/simulator.h"
#include "sim/trace_writer.h"

namespace kavalo {
namespace {

using test::MemoryTrace;

int user_version(const QString& path) {
    return number_of(path, "PRAGMA user_version");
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
    EXPECT_EQ(user_version(path), HistoryDatabase::kSchemaVersion);
}

// A file written by the program before game records (kept under data/): opened, it is of
// the current version with every row it had, and the next match is recorded into it with its
// records.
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
    EXPECT_EQ(user_version(path), HistoryDatabase::kSchemaVersion);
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
    // The upgraded file opens again as it is.
    HistoryDatabase again(path);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.games(), 36);
}

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every record of the file, the games' and those in play, a row of text each.
std::vector<std::string> records_of(const QString& path) {
    std::vector<std::string> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "records");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(
            q.exec("SELECT g.match_id, g.game_no, 0, hex(r.record) FROM games g "
                   "JOIN game_records r ON r.game_id = g.id UNION ALL "
                   "SELECT match_id, game_no, 1, hex(record) FROM games_in_play ORDER BY 1, 2, 3"));
        while (q.next()) {
            out.push_back(q.value(0).toString().toStdString() + "|" +
                          q.value(1).toString().toStdString() + "|" +
                          q.value(2).toString().toStdString() + "|" +
                          q.value(3).toString().toStdString());
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("records");
    return out;
}

// A file of version 2 as the program wrote it before reviews were kept (data/: a finished
// match of seed 7, then a match of seed 8 stopped in game 3 with its record in play): opened,
// it is of the current version with every row and record it had, the game in play included,
// and reviews are kept in it. The test's copy of the file stays as it is.
TEST(HistoryRecords, AVersionTwoFileIsUpgradedInPlaceWithItsRecordsAndGameInPlay) {
    const QString data = QStringLiteral(KAVALO_HISTORY_DATA "/history-version2.sqlite");
    const QByteArray original = bytes_of(data);
    ASSERT_FALSE(original.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Kavalo-history.sqlite");
    ASSERT_TRUE(QFile::copy(data, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(user_version(path), 2);
    const std::vector<std::string> rows = rows_of(path);
    ASSERT_EQ(rows.size(), 2u * 4u + 12u * 4u);
    const std::vector<std::string> records = records_of(path);
    ASSERT_EQ(records.size(), 13u);
    {
        HistoryDatabase db(path);
        ASSERT_TRUE(db.ok()) << db.last_error().toStdString();
        EXPECT_TRUE(db.notice().isEmpty()) << db.notice().toStdString();
        EXPECT_TRUE(db.set_aside_path().isEmpty());
        EXPECT_EQ(db.games(), 12);
        EXPECT_EQ(db.finished_matches(), 1);
        const std::vector<int64_t> ids = db.match_ids();
        ASSERT_EQ(ids.size(), 2u);
        const std::optional<StoredMatch> last = db.last_match();
        ASSERT_TRUE(last);
        EXPECT_FALSE(last->finished);
        EXPECT_EQ(last->game_totals.size(), 2u);
        EXPECT_EQ(db.match(ids[1])->game_totals.size(), 10u);
        const std::vector<StoredRecord> first = db.game_records(ids[1]);
        ASSERT_EQ(first.size(), 10u);
        const std::vector<StoredRecord> second = db.game_records(ids[0]);
        ASSERT_EQ(second.size(), 3u);
        EXPECT_TRUE(second.back().in_play);
        EXPECT_EQ(second.back().game_no, 3);
        RecordedGame in_play;
        for (const std::vector<StoredRecord>& match : {first, second}) {
            for (const StoredRecord& r : match) {
                RecordedGame g;
                std::string why;
                ASSERT_TRUE(decode_binary(r.record, g, why)) << why;
                EXPECT_EQ(g.game, r.game_no);
                EXPECT_EQ(g.finished, !r.in_play);
                // Today's binary form of a record is the one the file holds.
                EXPECT_EQ(encode_binary(g), r.record) << r.game_no;
                if (r.in_play) in_play = g;
            }
        }
        GameReview review;
        review.game = 3;
        review.decisions.resize(1);
        ASSERT_TRUE(db.save_review(in_play, 1, ReviewOptions{}, review));
        EXPECT_EQ(db.load_review(in_play, 1, ReviewOptions{}), review);
    }
    EXPECT_EQ(user_version(path), HistoryDatabase::kSchemaVersion);
    EXPECT_EQ(rows_of(path), rows);
    EXPECT_EQ(records_of(path), records);
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
        EXPECT_FALSE(name.contains("unreadable")) << name.toStdString();
    }
    HistoryDatabase again(path);
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(again.notice().isEmpty());
    EXPECT_EQ(again.games(), 12);
    EXPECT_EQ(bytes_of(data), original);
}

// A file that says version 2 but lacks the record tables, or 3 but lacks the review table, is
// not one this program wrote: set aside, and a new one started.
TEST(HistoryRecords, AFileWithoutTheTablesOfTheVersionItSaysIsSetAside) {
    struct Case {
        const char* file;
        int says;
    };
    for (const Case& c : {Case{"history-version1.sqlite", 2}, Case{"history-version2.sqlite", 3}}) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Kavalo-history.sqlite");
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVALO_HISTORY_DATA "/") + c.file, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
            raw.setDatabaseName(path);
            ASSERT_TRUE(raw.open());
            QSqlQuery q(raw);
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version=%1").arg(c.says)));
            q.finish();
            raw.close();
        }
        QSqlDatabase::removeDatabase("raw");
        HistoryDatabase db(path);
        EXPECT_TRUE(db.ok());
        EXPECT_FALSE(db.set_aside_path().isEmpty());
        EXPECT_EQ(db.games(), 0);
        EXPECT_EQ(user_version(db.set_aside_path()), c.says);
    }
}

}  // namespace
}  // namespace kavalo
