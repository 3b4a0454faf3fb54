// The replay window: keys step by move and by turn, the move list and slider jump, play stops
// at the end, an exported file opens again to the same game, and bad files are refused with
// their reason while the game shown stays; the chooser lists the history's matches newest first
// with their games, and the last finished game is found.

#include "table/replay_window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "history/history_db.h"
#include "record/recorder.h"
#include "sim/simulator.h"

namespace kavalo {
namespace {

std::vector<RecordedGame> seeded_match(uint64_t seed) {
    Simulation sim(seed, 1, {});
    GameRecorder recorder(sim.engine());
    sim.set_listener(&recorder);
    sim.run();
    return recorder.games();
}

bool turn_start(const ReplayFrame& f) {
    return f.event == ReplayFrame::Event::Deal || f.event == ReplayFrame::Event::Draw;
}

TEST(ReplayWindow, KeysStepByMoveAndTurnAndTheListJumps) {
    std::vector<RecordedGame> games = seeded_match(7);
    ASSERT_GE(games.size(), 2u);
    ReplayWindow w(games, 1, 1);
    ASSERT_EQ(w.game_index(), 1);
    const int n = w.frame_count();
    ASSERT_GT(n, 10);
    ASSERT_EQ(w.move_list()->count(), n);
    EXPECT_EQ(w.frame_index(), 0);

    QTest::keyClick(&w, Qt::Key_Right);
    EXPECT_EQ(w.frame_index(), 1);
    QTest::keyClick(&w, Qt::Key_Left);
    QTest::keyClick(&w, Qt::Key_Left);  // stays at the first frame
    EXPECT_EQ(w.frame_index(), 0);
    QTest::keyClick(&w, Qt::Key_End);
    EXPECT_EQ(w.frame_index(), n - 1);
    QTest::keyClick(&w, Qt::Key_Right);
    EXPECT_EQ(w.frame_index(), n - 1);
    QTest::keyClick(&w, Qt::Key_Home);
    EXPECT_EQ(w.frame_index(), 0);

    // ↓ and PgDn go to the next turn's draw, ↑ and PgUp back to the previous one.
    std::vector<int> turns;
    for (int i = 1; i < n; ++i)
        if (turn_start(w.frames()[static_cast<size_t>(i)])) turns.push_back(i);
    ASSERT_GE(turns.size(), 3u);
    QTest::keyClick(&w, Qt::Key_Down);
    EXPECT_EQ(w.frame_index(), turns[0]);
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.frame_index(), turns[1]);
    QTest::keyClick(&w, Qt::Key_Right);
    QTest::keyClick(&w, Qt::Key_Up);
    EXPECT_EQ(w.frame_index(), turns[1]);
    QTest::keyClick(&w, Qt::Key_PageUp);
    EXPECT_EQ(w.frame_index(), turns[0]);

    // The list and the slider follow the frame, and choosing a row or a slider value jumps.
    EXPECT_EQ(w.move_list()->currentRow(), turns[0]);
    EXPECT_EQ(w.slider()->value(), turns[0]);
    w.move_list()->setCurrentRow(n / 2);
    EXPECT_EQ(w.frame_index(), n / 2);
    w.slider()->setValue(3);
    EXPECT_EQ(w.frame_index(), 3);
    EXPECT_EQ(w.move_list()->currentRow(), 3);

    // Every decision has its words in the list.
    for (int i = 0; i < n; ++i) {
        const ReplayFrame& f = w.frames()[static_cast<size_t>(i)];
        if (f.has_move) {
            EXPECT_FALSE(frame_text(f, games[1]).isEmpty()) << i;
        }
    }
}

TEST(ReplayWindow, SpacePlaysToTheEndAndStops) {
    ReplayWindow w(seeded_match(3), 0, 1);
    QTest::keyClick(&w, Qt::Key_Space);
    EXPECT_TRUE(w.playing());
    // Counted progress, not time: each tick moves one frame until the last.
    QTRY_VERIFY_WITH_TIMEOUT(!w.playing(), 60000);
    EXPECT_EQ(w.frame_index(), w.frame_count() - 1);
    QTest::keyClick(&w, Qt::Key_Space);  // from the end it starts again at the deal
    EXPECT_TRUE(w.playing());
    QTest::keyClick(&w, Qt::Key_Space);
    EXPECT_FALSE(w.playing());
}

TEST(ReplayWindow, AnExportedMatchOpensToTheSameGamesAndBadFilesAreRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<RecordedGame> games = seeded_match(11);
    ReplayWindow w(games, static_cast<int>(games.size()) - 1, 1);
    const QString path = dir.filePath(QStringLiteral("match.json"));
    QString reason;
    ASSERT_TRUE(w.export_to(path, reason)) << reason.toStdString();

    ReplayWindow other(seeded_match(12), 0, 1);
    ASSERT_TRUE(other.open_from(path, reason)) << reason.toStdString();
    EXPECT_EQ(other.games(), games);
    EXPECT_EQ(other.game_index(), 0);
    ReplayWindow first(games, 0, 1);
    EXPECT_EQ(other.frame_count(), first.frame_count());

    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    };
    QFile good(path);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray text = good.readAll();
    QByteArray newer = text;
    newer.replace("\"version\":1,", "\"version\":99,");
    ASSERT_NE(newer, text);
    const QString bad[] = {
        write("cut.json", text.left(text.size() / 2)),
        write("newer.json", newer),
        write("other.json", "{\"hello\": [1, 2, 3]}"),
        write("binary.json", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)),
        dir.filePath(QStringLiteral("missing.json")),
    };
    const int shown = other.frame_count();
    for (const QString& p : bad) {
        reason.clear();
        EXPECT_FALSE(other.open_from(p, reason)) << p.toStdString();
        EXPECT_FALSE(reason.isEmpty()) << p.toStdString();
        EXPECT_EQ(other.games(), games);
        EXPECT_EQ(other.frame_count(), shown);
    }
}

// Writes a seeded match to the history, its first `count` games with their records.
int64_t store_match(HistoryDatabase& db, const std::vector<RecordedGame>& games, size_t count,
                    const char* started) {
    MatchRecord m;
    m.started_at = started;
    for (size_t i = 0; i < 4; ++i) m.members[i] = games.front().members[i];
    const int64_t id = db.start_match(m);
    for (size_t i = 0; i < count && i < games.size(); ++i) {
        GameRecord g;
        g.game_no = games[i].game;
        g.winner = 1;
        g.score = games[i].scores;
        g.total = games[i].totals_after;
        g.played_at = started;
        g.record = encode_binary(games[i]);
        db.record_game(id, m, g);
    }
    return id;
}

TEST(ReplayWindow, TheChooserListsMatchesNewestFirstAndTheLastFinishedGameIsFound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HistoryDatabase db(dir.filePath(QStringLiteral("Kavalo-history.sqlite")));
    ASSERT_TRUE(db.ok());
    std::vector<RecordedGame> games;
    int index = -1;
    EXPECT_FALSE(last_finished_game(db, games, index));
    {
        // Nothing recorded yet: one row that says so, which opens nothing.
        GameChooser empty(&db);
        ASSERT_EQ(empty.match_list()->count(), 1);
        EXPECT_EQ(empty.match_list()->item(0)->flags(), Qt::NoItemFlags);
        empty.match_list()->setCurrentRow(0);
        EXPECT_EQ(empty.game_list()->count(), 0);
        EXPECT_FALSE(empty.findChild<QPushButton*>(QStringLiteral("chooser_view"))->isEnabled());
    }

    const std::vector<RecordedGame> older = seeded_match(21), newer = seeded_match(22);
    store_match(db, older, older.size(), "2026-12-30 10:00:00");
    store_match(db, newer, 3, "2027-01-02 20:15:00");
    ASSERT_TRUE(last_finished_game(db, games, index));
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(games[2], newer[2]);

    GameChooser chooser(&db);
    ASSERT_EQ(chooser.match_list()->count(), 2);
    EXPECT_TRUE(chooser.match_list()->item(0)->text().startsWith(QStringLiteral("2027-01-02")));
    EXPECT_TRUE(chooser.match_list()->item(0)->text().contains(
        QString::fromStdString(newer[0].members[0])));
    EXPECT_EQ(chooser.game_list()->count(), 3);
    // 見る opens the game chosen, the first one until another is.
    EXPECT_TRUE(chooser.findChild<QPushButton*>(QStringLiteral("chooser_view"))->isEnabled());
    EXPECT_EQ(chooser.game_list()->currentRow(), 0);
    chooser.match_list()->setCurrentRow(1);
    EXPECT_EQ(chooser.game_list()->count(), static_cast<int>(older.size()));
    EXPECT_EQ(chooser.games(), older);
}

}  // namespace
}  // namespace kavalo
