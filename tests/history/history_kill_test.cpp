// The history under SIGKILL: a child process writes games one transaction each and is killed
// after a random number of reported games, mostly inside the next transaction; afterwards the
// database opens as it is (never set aside) with every game the child reported committed, and no
// half of a game.
//
// KAVALO_KILL_SEED repeats a run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "history/history_db.h"

namespace kavalo {
namespace {

// One count from a query of the database at path, through a connection of its own.
int count_of(const QString& path, const QString& sql, const QVariantList& values = {}) {
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "kill-check");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant& v : values) q.addBindValue(v);
            if (q.exec() && q.next()) n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("kill-check");
    return n;
}

// Starts the writer, kills it once it has reported `games` committed games (at once when 0);
// answers the (match, game) lines it printed.
std::set<std::pair<long long, int>> run_and_kill(const QString& db_path, int games) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const std::string path = db_path.toStdString();
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execl(KAVALO_HISTORY_WRITER, KAVALO_HISTORY_WRITER, path.c_str(), nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    while (std::count(out.begin(), out.end(), '\n') < games) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;  // the writer ended: told below
        out.append(buf, static_cast<size_t>(n));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
    std::set<std::pair<long long, int>> lines;
    std::istringstream in(out);
    long long match = 0;
    int game = 0;
    while (in >> match >> game) lines.insert({match, game});
    return lines;
}

TEST(HistoryKill, EveryCommittedGameSurvivesAndNoHalfGameIsLeft) {
    const char* seed_env = std::getenv("KAVALO_KILL_SEED");
    const unsigned seed = seed_env ? static_cast<unsigned>(std::atoi(seed_env))
                                   : static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("KAVALO_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    // The kill comes right after the writer has reported this many games, while it is in the
    // transaction of the next; every fifth round kills it before its first.
    std::uniform_int_distribution<int> reported(1, 4);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Kavalo-history.sqlite");
    std::set<std::pair<long long, int>> committed;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int games = round % 5 == 0 ? 0 : reported(rng);
        const auto lines = run_and_kill(path, games);
        EXPECT_GE(lines.size(), static_cast<std::size_t>(games)) << "the writer stopped early";
        committed.insert(lines.begin(), lines.end());
        {
            HistoryDatabase db(path);
            ASSERT_TRUE(db.ok()) << db.last_error().toStdString();
            ASSERT_TRUE(db.notice().isEmpty()) << db.notice().toStdString();
            // Every reported game is there; at most one more committed before its line.
            const int games = db.games();
            EXPECT_GE(games, static_cast<int>(committed.size()));
            EXPECT_LE(games, static_cast<int>(committed.size()) + round + 1);
        }
        for (const auto& [match, game] : lines) {
            EXPECT_EQ(
                count_of(path, "SELECT count(*) FROM games WHERE match_id = ? AND game_no = ?",
                         {match, game}),
                1);
        }
        // Whole games and whole matches only.
        EXPECT_EQ(count_of(path,
                           "SELECT count(*) FROM games g WHERE (SELECT count(*) FROM "
                           "game_seats s WHERE s.game_id = g.id) != 4"),
                  0);
        EXPECT_EQ(count_of(path,
                           "SELECT count(*) FROM matches m WHERE (SELECT count(*) FROM "
                           "match_seats s WHERE s.match_id = m.id) != 4"),
                  0);
        EXPECT_EQ(count_of(path,
                           "SELECT count(*) FROM matches m WHERE m.finished = 1 AND "
                           "(SELECT count(*) FROM games g WHERE g.match_id = m.id) != 10"),
                  0);
        EXPECT_EQ(count_of(path,
                           "SELECT count(*) FROM match_seats s JOIN matches m ON m.id = "
                           "s.match_id WHERE m.finished = 1 AND s.total IS NULL"),
                  0);
        EXPECT_EQ(count_of(path,
                           "SELECT count(*) FROM pragma_integrity_check WHERE "
                           "integrity_check != 'ok'"),
                  0);
    }
}

}  // namespace
}  // namespace kavalo
