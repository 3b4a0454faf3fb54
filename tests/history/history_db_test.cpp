// The history database: files that cannot be read are set aside and a new one started (a newer
// program's file is left alone); names go through bound parameters whatever they hold; the
// figures count finished matches, and ﾁｰﾄｲﾂ wins of any game.
#include "history/history_db.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <map>
#include <string>

namespace kavalo {
namespace {

// A file that can't be opened gives an empty array, the same as an empty file, so tests that go on
// to damage the bytes check the size first.
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. The ASSERT returns from this helper only; the failure is recorded but
// the calling test runs on.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs statements on the SQLite file at path through a connection of its own.
void run_sql(const QString& path, const QStringList& statements) {
    {
        // The handle and the query live in this inner block because Qt wants no user of a
        // connection left when removeDatabase is called with its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements) ASSERT_TRUE(q.exec(s)) << s.toStdString();
        db.close();
    }
    // Frees the name "raw", so that the next call can add a connection under it again.
    QSqlDatabase::removeDatabase("raw");
}

// A finished or unfinished match of `games` games; seat 2 wins the fourth game with ﾁｰﾄｲﾂ.
int64_t write_match(HistoryDatabase& db, const std::array<std::string, 4>& members,
                    const std::array<int32_t, 4>& totals, int games = 10) {
    MatchRecord match;
    match.started_at = "2026-12-16 20:00:00";
    match.members = members;
    // Id 0 makes record_game start a new match; the id it returns is passed back in, so the later
    // games join that same match.
    int64_t id = 0;
    for (int g = 1; g <= games; ++g) {
        GameRecord game;
        game.game_no = g;
        // Game 5 is a draw and has winner 0; every game other than 4 and 5 goes to seat 1.
        game.end = g == 4 ? GameEnd::Tietoi : g == 5 ? GameEnd::Draw : GameEnd::Win;
        game.winner = g == 4 ? 2 : g == 5 ? 0 : 1;
        game.total = totals;
        game.played_at = match.started_at;
        // Only game 10 finishes the match. With games = 6 the match stays unfinished but still
        // holds the win of game 4.
        if (g == 10) {
            match.finished = true;
            match.total = totals;
            for (size_t i = 0; i < 4; ++i) {
                match.rank[i] = 1;
                // The lowest total is the best: a place is 1 plus the number of strictly lower
                // totals, so equal totals share it. Totals 100, 50, 50, 300 give places 3, 1, 1,
                // 4.
                for (size_t j = 0; j < 4; ++j) match.rank[i] += totals[j] < totals[i];
            }
        }
        id = db.record_game(id, match, game);
        EXPECT_NE(id, 0) << db.last_error().toStdString();
    }
    return id;
}

// Each test has a fixture object of its own and so a fresh directory, deleted with it. path() only
// names the history file; nothing exists there until a test makes it.
class HistoryDbTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.filePath("Kavalo-history.sqlite"); }
    // Lists the whole directory, sorted by name, so a set-aside copy or an SQLite side file would
    // show up in a comparison.
    QStringList files() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir_;
};

TEST_F(HistoryDbTest, BesideTheSettingsFile) {
    EXPECT_EQ(HistoryDatabase::path_beside("/x/y/help/Kavalo.ini"),
              QStringLiteral("/x/y/help/Kavalo-history.sqlite"));
    EXPECT_EQ(HistoryDatabase::path_beside("/home/p/.local/share/kavalo/Kavalo.ini"),
              QStringLiteral("/home/p/.local/share/kavalo/Kavalo-history.sqlite"));
}

TEST_F(HistoryDbTest, UnreadableFilesAreSetAsideAndANewOneStarted) {
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"text", [](const QString& p) { put(p, QByteArray("not a database\n").repeated(500)); }},
        {"another program's database",
         [](const QString& p) { run_sql(p, {"CREATE TABLE notes(id INTEGER, text TEXT)"}); }},
        {"damaged pages",
         [](const QString& p) {
             {
                 // The inner block closes the database before the raw connection and the byte
                 // edits touch its file.
                 HistoryDatabase db(p);
                 for (int m = 0; m < 20; ++m) write_match(db, {"a", "b", "c", "d"}, {1, 2, 3, 4});
             }
             // Moves what is still in the write-ahead log into the main file and empties the log;
             // otherwise intact pages could be read from the log in place of the damaged ones.
             run_sql(p, {"PRAGMA wal_checkpoint(TRUNCATE)"});
             QByteArray b = bytes_of(p);
             // The offsets take pages of 4096 bytes. The loop overwrites bytes 4096 to 12287 and
             // leaves page 1, with the SQLite header, intact, so the file still looks like a
             // database.
             ASSERT_GT(b.size(), 4 * 4096);
             // Pages 2 and 3 (the tables' roots) overwritten.
             for (int i = 4096; i < 3 * 4096; ++i) b[i] = static_cast<char>(0xA5);
             put(p, b);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString p = dir.filePath("Kavalo-history.sqlite");
        c.make(p);
        // Read before the constructor runs, because opening moves the file away from this path.
        const QByteArray before = bytes_of(p);
        HistoryDatabase db(p);
        ASSERT_TRUE(db.ok()) << db.last_error().toStdString();
        EXPECT_FALSE(db.notice().isEmpty());
        ASSERT_FALSE(db.set_aside_path().isEmpty());
        EXPECT_TRUE(db.notice().contains(QDir::toNativeSeparators(db.set_aside_path())));
        EXPECT_TRUE(db.set_aside_path().startsWith(p + ".unreadable-"));
        EXPECT_EQ(bytes_of(db.set_aside_path()), before) << "the old file is kept as it was";
        EXPECT_EQ(db.games(), 0);
        // The replacement must be usable at once through the same object: ten games go in and
        // count as one finished match.
        EXPECT_NE(write_match(db, {"a", "b", "c", "d"}, {5, 6, 7, 8}), 0);
        EXPECT_EQ(db.finished_matches(), 1);
    }
}

// The opening reads only the tables' first pages; damage further in is met by the statement
// that reads or writes it, and the file is set aside then.
TEST_F(HistoryDbTest, DamageMetLaterIsSetAsideToo) {
    {
        HistoryDatabase db(path());
        // Forty matches of ten games make the file long enough to have pages well past those the
        // opening reads.
        for (int m = 0; m < 40; ++m) write_match(db, {"a", "b", "c", "d"}, {1, 2, 3, 4});
    }
    run_sql(path(), {"PRAGMA wal_checkpoint(TRUNCATE)"});
    // Opened while the file is still sound, and kept open while the bytes are changed underneath
    // it.
    HistoryDatabase db(path());
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db.notice().isEmpty());
    // Every page after the tables' roots.
    QByteArray b = bytes_of(path());
    ASSERT_GT(b.size(), 20 * 4096);
    // Starts at byte 49152, the 13th page, and runs to the end of the file.
    for (int i = 12 * 4096; i < b.size(); ++i) b[i] = static_cast<char>(0xA5);
    put(path(), b);
    MatchRecord match;
    match.members = {"a", "b", "c", "d"};
    GameRecord game;
    game.game_no = 1;
    // The game that meets the damage is not recorded, hence 0, but the same call sets the file
    // aside and starts an empty one: the object is ok afterwards and holds no games.
    EXPECT_EQ(db.record_game(0, match, game), 0);
    EXPECT_TRUE(db.ok());
    EXPECT_EQ(db.games(), 0);
    ASSERT_FALSE(db.set_aside_path().isEmpty());
    EXPECT_EQ(bytes_of(db.set_aside_path()), b);
    // take_notice hands the text over and clears it, unlike notice(), which can be read
    // repeatedly.
    const QString notice = db.take_notice();
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(db.set_aside_path())));
    EXPECT_TRUE(db.take_notice().isEmpty()) << "told once";
    EXPECT_NE(write_match(db, {"a", "b", "c", "d"}, {5, 6, 7, 8}), 0);
    EXPECT_EQ(db.finished_matches(), 1);
}

TEST_F(HistoryDbTest, ANewerProgramsFileIsLeftAlone) {
    {
        HistoryDatabase db(path());
        write_match(db, {"a", "b", "c", "d"}, {1, 2, 3, 4});
    }
    // user_version is where the file keeps its schema version; 99 stands for a schema later than
    // this program's.
    run_sql(path(), {"PRAGMA user_version=99"});
    // Names and bytes are both taken after the raw connection has closed. The comparison below
    // then shows that the refused opening neither renamed, added nor changed a file.
    const QStringList before_files = files();
    const QByteArray before = bytes_of(path());
    HistoryDatabase db(path());
    EXPECT_FALSE(db.ok());
    EXPECT_FALSE(db.notice().isEmpty());
    EXPECT_TRUE(db.set_aside_path().isEmpty());
    EXPECT_EQ(db.record_game(0, {}, {}), 0);
    EXPECT_EQ(files(), before_files);
    EXPECT_EQ(bytes_of(path()), before);
}

// Without the SQLite driver (a name no plugin has stands in for a missing libqt6sql6-sqlite)
// nothing is made, every call answers nothing, and the notice names the package once.
TEST_F(HistoryDbTest, AMissingDriverNamesThePackageAndMakesNothing) {
    // The second argument picks the Qt SQL driver; the other tests leave it at its default.
    HistoryDatabase db(path(), QStringLiteral("KAVALO_NO_SUCH_DRIVER"));
    EXPECT_FALSE(db.ok());
    EXPECT_TRUE(db.driver_missing());
    const QString notice = db.take_notice();
    EXPECT_TRUE(notice.contains("libqt6sql6-sqlite")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("KAVALO_NO_SUCH_DRIVER")) << notice.toStdString();
    EXPECT_TRUE(db.take_notice().isEmpty()) << "told once";
    MatchRecord match;
    match.members = {"a", "b", "c", "d"};
    EXPECT_EQ(db.start_match(match), 0);
    EXPECT_EQ(db.record_game(0, match, GameRecord{}), 0);
    EXPECT_FALSE(db.last_match());
    EXPECT_TRUE(db.character_stats().empty());
    EXPECT_TRUE(db.totals_of("a").empty());
    EXPECT_EQ(db.games(), 0);
    EXPECT_TRUE(files().isEmpty());

    // The same path opens normally with the default driver, so the earlier failure left nothing
    // behind, neither in the directory nor in later objects.
    HistoryDatabase present(path());
    EXPECT_TRUE(present.ok()) << present.last_error().toStdString();
    EXPECT_FALSE(present.driver_missing());
}

TEST_F(HistoryDbTest, ANewFileHasTheSchemaVersionAndWal) {
    { HistoryDatabase db(path()); }
    // A plain connection can check both settings because SQLite stores the user version and WAL
    // mode in the file itself, so they outlast the connection that set them.
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "version");
    raw.setDatabaseName(path());
    ASSERT_TRUE(raw.open());
    {
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec("PRAGMA user_version") && q.next());
        EXPECT_EQ(q.value(0).toInt(), HistoryDatabase::kSchemaVersion);
        ASSERT_TRUE(q.exec("PRAGMA journal_mode") && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
    }
    raw.close();
    // Assigning an empty handle drops the last reference to the connection, which has to happen
    // before its name is removed. The query has already gone with its block.
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase("version");
}

TEST_F(HistoryDbTest, NamesAreStoredAsTheyAreWhateverTheyHold) {
    // A quote, an attempt to end the statement, half-width kana with a space, and a condition that
    // is true for every row: spliced into SQL text, the quotes would break or change the
    // statement.
    const std::array<std::string, 4> names = {"O'Neil", "\"; DROP TABLE games; --",
                                              "ﾁｰﾄｲﾂ名人 ミカ", "a' OR '1'='1"};
    HistoryDatabase db(path());
    ASSERT_TRUE(db.ok());
    write_match(db, names, {100, 200, 300, 400});
    write_match(db, names, {40, 30, 20, 10});
    // Two matches of ten games; the count also shows that the table named in the second member's
    // name was not dropped.
    EXPECT_EQ(db.games(), 20);
    const auto stats = db.character_stats();
    ASSERT_EQ(stats.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto totals = db.totals_of(names[i]);
        ASSERT_EQ(totals.size(), 2u) << names[i];
        // Totals come back in the order the matches were written. For i = 1 they are 200, then 30.
        EXPECT_EQ(totals[0].total, static_cast<int32_t>(100 * (i + 1)));
        EXPECT_EQ(totals[1].total, static_cast<int32_t>(10 * (4 - i)));
    }
    // No member is called just "a", though one name begins with it, so the lookup must match the
    // whole name.
    EXPECT_TRUE(db.totals_of("a").empty());
}

TEST_F(HistoryDbTest, FiguresCountFinishedMatchesAndEveryTietoiWin) {
    HistoryDatabase db(path());
    ASSERT_TRUE(db.ok());
    // Unfinished: its ﾁｰﾄｲﾂ counts, its totals do not.
    write_match(db, {"あなた", "ミカ", "ユイ", "サキ"}, {9, 9, 9, 9}, 6);
    write_match(db, {"あなた", "ミカ", "ユイ", "サキ"}, {100, 50, 50, 300});
    write_match(db, {"ミカ", "あなた", "レン", "ユイ"}, {-20, 80, 10, 10});
    const auto stats = db.character_stats();
    // Keyed by name, so the checks don't depend on the order in which character_stats returns its
    // rows.
    std::map<std::string, CharacterStats> by;
    for (const auto& c : stats) by[c.name] = c;
    ASSERT_EQ(by.size(), 5u);
    // The best total is the lowest. あなた averages (100 + 80) / 2 = 90 with best 80, ミカ (50 - 20) /
    // 2 = 15 with best -20; the unfinished match's 9s enter neither figure. ミカ sits in seat 2 in
    // the first two matches, hence two ﾁｰﾄｲﾂ wins.
    const struct {
        const char* name;
        int matches, wins;
        double average;
        int best, tietoi;
    } want[] = {
        {"あなた", 2, 0, 90.0, 80, 1},  // seat 2 of the third match won its game 4
        {"ミカ", 2, 2, 15.0, -20, 2},   // a shared first place counts
        {"ユイ", 2, 1, 30.0, 10, 0},   {"サキ", 1, 0, 300.0, 300, 0}, {"レン", 1, 0, 10.0, 10, 0},
    };
    for (const auto& w : want) {
        SCOPED_TRACE(w.name);
        // operator[] would add an empty entry for a missing name, which the size check above can't
        // tell; such an entry would then fail the comparison of matches.
        const CharacterStats& c = by[w.name];
        EXPECT_EQ(c.matches, w.matches);
        EXPECT_EQ(c.wins, w.wins);
        EXPECT_DOUBLE_EQ(c.average, w.average);
        EXPECT_EQ(c.best, w.best);
        EXPECT_EQ(c.tietoi, w.tietoi);
    }
    EXPECT_EQ(db.finished_matches(), 2);
    // 6 + 10 + 10: the games of the unfinished match are counted here, though the match itself is
    // not.
    EXPECT_EQ(db.games(), 26);
}

}  // namespace
}  // namespace kavalo
