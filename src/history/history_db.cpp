/*
 * Stores matches, game results, game records and reviews in one SQLite file through Qt SQL. The
 * constructor opens the file, checks it and creates or upgrades its tables; ok_ then decides
 * whether the other calls touch it or answer empty, 0 or false. Writes run as a body inside
 * in_transaction(), which commits on a non-zero answer and rolls back on 0. When SQLite reports a
 * damaged file, damaged() moves it aside and starts a new one under the same path, so a failed
 * call may leave an empty database behind. Texts for the person collect in notice_ until
 * take_notice() fetches them, while error_ keeps the last technical reason.
 */
#include "history/history_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "review/review_store.h"
#include "settings/settings.h"

namespace kavalo {

namespace {

constexpr const char* kFileName = "Kavalo-history.sqlite";

// Qt SQL names each open database; two tables (or a test) may hold one each.
QString next_connection_name() {
    // Counted up before use, so the names run kavalo-history-1, kavalo-history-2 and so on. A
    // repeated name would make Qt replace the older connection, which another object may still be
    // using.
    static std::atomic<int> count{0};
    return QStringLiteral("kavalo-history-%1").arg(++count);
}

// The words must stay those of the CHECK on games.ended, or the insert in write_game() fails;
// character_stats() also searches for 'tietoi'. Win leaves the switch and shares the final return.
const char* end_word(GameEnd e) {
    switch (e) {
        case GameEnd::Tietoi:
            return "tietoi";
        case GameEnd::Draw:
            return "draw";
        case GameEnd::Win:
            break;
    }
    return "win";
}

// fromStdString reads the bytes as UTF-8, so texts handed in from the engine's side must be UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The schema of version 1. Seats are 1-4; a match row is finished once game 10 is written.
const char* const kSchema[] = {
    "CREATE TABLE matches("
    " id INTEGER PRIMARY KEY,"
    " started_at TEXT NOT NULL,"
    " finished INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE match_seats("
    " match_id INTEGER NOT NULL REFERENCES matches(id),"
    " seat INTEGER NOT NULL CHECK(seat BETWEEN 1 AND 4),"
    " name TEXT NOT NULL,"
    " total INTEGER,"
    " rank INTEGER,"
    " PRIMARY KEY(match_id, seat))",
    "CREATE TABLE games("
    " id INTEGER PRIMARY KEY,"
    " match_id INTEGER NOT NULL REFERENCES matches(id),"
    " game_no INTEGER NOT NULL,"
    " ended TEXT NOT NULL CHECK(ended IN ('win', 'tietoi', 'draw')),"
    " winner INTEGER NOT NULL,"
    " played_at TEXT NOT NULL)",
    "CREATE TABLE game_seats("
    " game_id INTEGER NOT NULL REFERENCES games(id),"
    " seat INTEGER NOT NULL CHECK(seat BETWEEN 1 AND 4),"
    " score INTEGER NOT NULL,"
    " streak_bonus INTEGER NOT NULL,"
    " total INTEGER NOT NULL,"
    " PRIMARY KEY(game_id, seat))",
    "CREATE INDEX match_seats_by_name ON match_seats(name, match_id, total, rank)",
    "CREATE INDEX games_by_end ON games(ended, match_id, winner)",
};

// Version 2 adds the record of each game (src/record, its binary form) and of the game in play
// at the last quiet point of a match. A file of version 1 gets these tables in place.
const char* const kRecordTables[] = {
    "CREATE TABLE game_records("
    " game_id INTEGER PRIMARY KEY REFERENCES games(id),"
    " record BLOB NOT NULL)",
    "CREATE TABLE games_in_play("
    " match_id INTEGER PRIMARY KEY REFERENCES matches(id),"
    " game_no INTEGER NOT NULL,"
    " record BLOB NOT NULL)",
};

// Version 3 adds the reviews kept of the games (review/review_store.h), by the record's bytes,
// the seat reviewed and the method's text (review_method): another method, other options or
// another record (a game played again differently) find none. A file of version 1 or 2 gets
// the table in place.
const char* const kReviewTables[] = {
    "CREATE TABLE game_reviews("
    " record BLOB NOT NULL,"
    " seat INTEGER NOT NULL CHECK(seat BETWEEN 1 AND 4),"
    " method TEXT NOT NULL,"
    " review BLOB NOT NULL,"
    " PRIMARY KEY(record, seat, method))",
};

// The length is passed on because a binary record may hold zero bytes, at which a plain C string
// would end.
QByteArray blob(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// Only the directory of the settings file counts, and the file itself need not exist.
// absoluteDir() resolves a relative path now, so a later change of the working directory does not
// move the history.
QString HistoryDatabase::path_beside(const std::string& ini_path) {
    return QFileInfo(q(ini_path)).absoluteDir().filePath(QString::fromLatin1(kFileName));
}

// Ends either with ok_ true, or with ok_ false and a notice_ saying why nothing will be recorded.
// The object can be used in both cases, since the calls test ok_ first.
HistoryDatabase::HistoryDatabase(const QString& path, const QString& driver) : path_(path) {
    // Without the plugin Qt would only answer "Driver not loaded" at the opening: say what is
    // missing and where it comes from.
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        driver_missing_ = true;
        error_ =
            QCoreApplication::translate("History", "Qt SQL のドライバ %1 がありません").arg(driver);
        notice_ = QCoreApplication::translate(
                      "History",
                      "成績の記録に使う SQLite のドライバ（Qt SQL の %1）がないため、"
                      "成績は記録されません。\nパッケージ libqt6sql6-sqlite（Debian・Ubuntu）を"
                      "入れると記録されるようになります。")
                      .arg(driver);
        // connection_ is still empty here, which tells the destructor that there is nothing to
        // close.
        return;
    }
    connection_ = next_connection_name();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection_);
        // This only registers the connection; the file is first touched in open_file(). The
        // timeout is in milliseconds, so a statement that meets a lock waits up to two seconds
        // before it fails as busy.
        db.setDatabaseName(path_);
        // Another copy of the game may be writing its game at the same moment.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    }
    ok_ = open_file();
    // Only a file that is damaged or not ours is set aside; a busy or newer one stays.
    if (!ok_ && damaged_ && set_aside()) {
        // The old file has been renamed, so this opening finds nothing at path_. SQLite creates an
        // empty file with version 0, and open_file() gives it the schema.
        ok_ = open_file();
        if (ok_) notice_ = set_aside_notice();
    }
    // open_file() has already written its own notice for a newer file; the general text must not
    // replace it.
    if (!ok_ && notice_.isEmpty()) {
        notice_ =
            QCoreApplication::translate("History",
                                        "成績の記録ファイルを開けません。成績は記録されません。")
                .append(QStringLiteral("\n%1\n%2").arg(QDir::toNativeSeparators(path_), error_));
    }
}

HistoryDatabase::~HistoryDatabase() {
    if (connection_.isEmpty()) return;
    {
        // The second argument false asks for the handle without opening the connection. The block
        // ends the handle's life before removeDatabase(), which needs every handle and query of
        // the connection to be gone.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// Opens the file and checks that it is this program's database, creating the schema in a new
// file. False leaves the connection closed.
bool HistoryDatabase::open_file() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // SQLite creates a missing file here, and it does not look at the content of an existing one
    // until the first read. A successful open therefore proves little, and readable() has to
    // follow.
    if (!db.open()) {
        error_ = db.lastError().text();
        return false;
    }
    if (!readable()) {
        db.close();
        return false;
    }
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA user_version")) || !pragma.next()) {
        error_ = pragma.lastError().text();
        db.close();
        return false;
    }
    // A new file answers 0, the value SQLite gives when user_version was never set.
    const int version = pragma.value(0).toInt();
    if (version > kSchemaVersion) {
        // A newer program's file is left alone, never set aside or written.
        error_ = QCoreApplication::translate("History", "版 %1 の記録です").arg(version);
        // damaged_ stays false on this path, so the constructor leaves the newer file where it is.
        notice_ = QCoreApplication::translate(
                      "History", "成績の記録ファイルは新しい版のものです。成績は記録されません。")
                      .append(QStringLiteral("\n%1").arg(QDir::toNativeSeparators(path_)));
        db.close();
        return false;
    }
    // Set only after the version check, because the WAL mode is stored in the file and would
    // change a newer program's database. In this mode readers can go on while another connection
    // writes.
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // Together with WAL a power failure may lose the last commits but does not corrupt the file,
    // and most commits need no wait for the disk.
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // SQLite needs this for each connection and ignores it inside a transaction, so it comes
    // before the schema is written. From here on a row cannot be deleted while others refer to it,
    // which fixes the order of the deletes in write_game().
    pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    // Version 0 means an empty file at this point, as readable() refuses one that has tables but
    // no version. A file already at kSchemaVersion needs neither call.
    if ((version == 0 && !create_schema()) ||
        (version > 0 && version < kSchemaVersion && !upgrade_schema(version))) {
        db.close();
        return false;
    }
    return true;
}

// The file is an SQLite database and either empty or this program's, with its tables' first
// pages readable. Cheap on purpose (a whole-file check takes longer than the statistics window
// may): damage further in is found by the statement that meets it (see damaged()).
bool HistoryDatabase::readable() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery check(db);
    // damaged_ follows the error code: a file that is merely locked fails the check too, but is
    // not set aside for it.
    auto failed = [&] {
        error_ = check.lastError().text();
        damaged_ = is_damage(check.lastError());
        return false;
    };
    // The first real read of the file; one that is not an SQLite database fails here.
    if (!check.exec(QStringLiteral("PRAGMA user_version")) || !check.next()) return failed();
    const int version = check.value(0).toInt();
    if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "name IN ('matches', 'match_seats', 'games', 'game_seats')")) ||
        !check.next())
        return failed();
    const int ours = check.value(0).toInt();
    // Counts whatever the schema lists, not just the four names above, so a foreign file with a
    // single table of its own is recognised.
    if (version == 0) {
        if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !check.next())
            return failed();
        // Tables without a version are some other program's file.
        if (check.value(0).toInt() == 0) return true;
        error_ = QCoreApplication::translate("History", "成績の記録ファイルではありません");
        // Nothing is broken in such a file, but the flag makes the constructor move it aside and
        // free the name for a new one.
        damaged_ = true;
        return false;
    }
    // Must come before the table counts: a newer version may have other tables and would be taken
    // for a damaged file.
    if (version > kSchemaVersion) return true;  // told by open_file
    if (ours != 4) {
        error_ = QCoreApplication::translate("History", "記録の表が足りません");
        damaged_ = true;
        return false;
    }
    // Each version is held to the tables it promises. A version 1 file needs the first four,
    // version 2 also these two, and version 3 the review table as well. A new version with a new
    // table needs a check here and statements in run_schema().
    if (version >= 2) {
        if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND name IN ('game_records', 'games_in_play')")) ||
            !check.next())
            return failed();
        if (check.value(0).toInt() != 2) {
            error_ = QStringLiteral("tables missing");
            damaged_ = true;
            return false;
        }
    }
    if (version >= 3) {
        if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND name = 'game_reviews'")) ||
            !check.next())
            return failed();
        if (check.value(0).toInt() != 1) {
            error_ = QStringLiteral("tables missing");
            damaged_ = true;
            return false;
        }
    }
    // An empty table passes, since only the success of the statement counts and not whether a row
    // came back.
    for (const char* table : {"matches", "match_seats", "games", "game_seats"}) {
        if (!check.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QLatin1String(table))))
            return failed();
    }
    return true;
}

// An error that was never set has no code, which toInt() turns into 0, so it does not count as
// damage. character_stats() relies on this when both its queries succeed.
bool HistoryDatabase::is_damage(const QSqlError& e) {
    // SQLITE_CORRUPT, SQLITE_NOTADB
    const int code = e.nativeErrorCode().toInt();
    return code == 11 || code == 26;
}

// A statement met a damaged file: it is set aside and a new one started, told by notice().
void HistoryDatabase::damaged(const QSqlError& e) {
    // Any other error, such as a busy file or a broken constraint, leaves the file and ok_ as they
    // are; the caller has already put its text in error_.
    if (!is_damage(e)) return;
    {
        // The connection must be closed before the file is renamed. Callers finish their query,
        // and roll back if they were writing, before they come here.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    // On success work goes on in an empty file, so match ids given out earlier name no row in it.
    // On failure ok_ is false and later calls answer empty.
    ok_ = set_aside() && open_file();
    notice_ = ok_ ? set_aside_notice()
                  : QCoreApplication::translate(
                        "History", "成績の記録ファイルが読めません。成績は記録されません。")
                        .append(QStringLiteral("\n%1").arg(QDir::toNativeSeparators(path_)));
}

// Valid only after set_aside() has succeeded, since it names both the path and the new name kept
// in set_aside_.
QString HistoryDatabase::set_aside_notice() const {
    return QCoreApplication::translate(
               "History", "成績の記録ファイルが読めないため、別の名前で残して新しく始めました。")
        .append(QStringLiteral("\n%1\n→ %2")
                    .arg(QDir::toNativeSeparators(path_), QDir::toNativeSeparators(set_aside_)));
}

bool HistoryDatabase::create_schema() {
    return run_schema(0);
}

// An earlier version to this one in one transaction: the rows stay as they are, the tables of
// the later versions are added.
bool HistoryDatabase::upgrade_schema(int from) {
    return run_schema(from);
}

// The steps add up: from 0 all nine statements run, from 1 the last three, from 2 only the review
// table. Tables and version number are committed together, so a failure leaves the file at its old
// version with its old tables and the next opening can try again.
bool HistoryDatabase::run_schema(int from) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) {
        error_ = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    std::vector<const char*> statements;
    if (from < 1) statements.assign(std::begin(kSchema), std::end(kSchema));
    if (from < 2)
        statements.insert(statements.end(), std::begin(kRecordTables), std::end(kRecordTables));
    if (from < 3)
        statements.insert(statements.end(), std::begin(kReviewTables), std::end(kReviewTables));
    for (const char* statement : statements) {
        if (!query.exec(QString::fromLatin1(statement))) {
            error_ = query.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)) || !db.commit()) {
        // If the query has no error, it was the commit that failed, and the reason is found in the
        // database handle.
        error_ = query.lastError().isValid() ? query.lastError().text() : db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// Renames the unreadable file (and its write-ahead log) out of the way.
bool HistoryDatabase::set_aside() {
    // Named as the settings file's set-aside files are, never over an earlier one.
    const std::string moved = set_file_aside(QFile::encodeName(path_).toStdString(), "unreadable");
    // An empty name means the file could not be renamed. Nothing else has been touched then, and
    // the log stays beside its database.
    if (moved.empty()) {
        error_ = QCoreApplication::translate("History", "ファイルの名前を変えられません");
        return false;
    }
    const QString target = QFile::decodeName(moved.c_str());
    // The log may hold committed data that has not reached the main file yet. It takes the same
    // new name so that SQLite still pairs the two, and so that it does not lie beside the new
    // database.
    const QString wal = path_ + QStringLiteral("-wal");
    if (QFileInfo::exists(wal)) QFile::rename(wal, target + QStringLiteral("-wal"));
    // The -shm file is only an index into the log, which SQLite builds again when needed.
    QFile::remove(path_ + QStringLiteral("-shm"));
    set_aside_ = target;
    return true;
}

// The match row and its seats, within the caller's transaction; 0 when a statement failed
// (the query then holds the error).
int64_t HistoryDatabase::insert_match(QSqlQuery& query, const MatchRecord& match) {
    // finished keeps its default 0, and total and rank of the seats stay NULL until write_game()
    // is given a finished match.
    query.prepare(QStringLiteral("INSERT INTO matches(started_at) VALUES(?)"));
    query.addBindValue(q(match.started_at));
    if (!query.exec()) return 0;
    // SQLite numbers these rows from 1 in a new table, which leaves 0 free to mean failure.
    const int64_t match_id = query.lastInsertId().toLongLong();
    query.prepare(QStringLiteral("INSERT INTO match_seats(match_id, seat, name) VALUES(?, ?, ?)"));
    // One prepared statement runs four times; after each exec() Qt starts again at the first
    // placeholder. Seat 1 takes members[0], seat 4 members[3].
    for (int seat = 1; seat <= 4; ++seat) {
        query.addBindValue(static_cast<qlonglong>(match_id));
        query.addBindValue(seat);
        query.addBindValue(q(match.members[static_cast<size_t>(seat - 1)]));
        if (!query.exec()) return 0;
    }
    return match_id;
}

// Answers the id to pass to record_game() and keep_game_in_play(), or 0. A caller left with 0 can
// still record a game, because write_game() then inserts the match itself.
int64_t HistoryDatabase::start_match(const MatchRecord& match) {
    return in_transaction([&](QSqlQuery& query) { return insert_match(query, match); });
}

// Runs `body` in one transaction: committed when it answers an id, rolled back (and a damaged
// file set aside) when it answers 0 with the failed statement in `query`.
int64_t HistoryDatabase::in_transaction(const std::function<int64_t(QSqlQuery&)>& body) {
    if (!ok_) return 0;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) {
        error_ = db.lastError().text();
        return 0;
    }
    QSqlQuery query(db);
    // The body must not begin or end a transaction itself, and on success must answer something
    // other than 0; those with no id to give answer 1.
    const int64_t id = body(query);
    if (id == 0) {
        error_ = query.lastError().text();
        // Copied first, because damaged() needs the error after the query has been finished. The
        // statement has to end before the rollback, and the rollback before damaged() closes the
        // file.
        const QSqlError e = query.lastError();
        query.finish();
        db.rollback();
        damaged(e);
        return 0;
    }
    if (!db.commit()) {
        error_ = db.lastError().text();
        // A commit refused as busy leaves the transaction open; without the rollback the next one
        // could not begin.
        db.rollback();
        return 0;
    }
    return id;
}

// match_ids() puts the highest id first, so the front is the match begun last, finished or not.
std::optional<StoredMatch> HistoryDatabase::last_match() {
    const std::vector<int64_t> ids = match_ids();
    if (ids.empty()) return std::nullopt;
    return match(ids.front());
}

std::vector<int64_t> HistoryDatabase::match_ids() {
    std::vector<int64_t> ids;
    if (!ok_) return ids;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    // Rows are read once from first to last, so Qt need not keep those already passed.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id FROM matches ORDER BY id DESC"))) {
        error_ = query.lastError().text();
        const QSqlError e = query.lastError();
        query.finish();
        damaged(e);
        return {};
    }
    while (query.next()) ids.push_back(query.value(0).toLongLong());
    return ids;
}

// Answers nothing both for an unknown id and for a failed read; only the failure writes error_. An
// unfinished match is returned too, with the games written so far.
std::optional<StoredMatch> HistoryDatabase::match(int64_t id) {
    if (!ok_) return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    StoredMatch m;
    auto failed = [&] {
        error_ = query.lastError().text();
        const QSqlError e = query.lastError();
        query.finish();
        damaged(e);
        return std::nullopt;
    };
    query.prepare(QStringLiteral("SELECT id, started_at, finished FROM matches WHERE id = ?"));
    query.addBindValue(static_cast<qlonglong>(id));
    if (!query.exec()) return failed();
    if (!query.next()) return std::nullopt;
    m.id = query.value(0).toLongLong();
    m.started_at = query.value(1).toString().toStdString();
    m.finished = query.value(2).toInt() != 0;
    query.prepare(QStringLiteral("SELECT seat, name FROM match_seats WHERE match_id = ?"));
    query.addBindValue(static_cast<qlonglong>(m.id));
    if (!query.exec()) return failed();
    while (query.next()) {
        const int seat = query.value(0).toInt();
        // The seat becomes an array index, so it is tested here although the table has a CHECK for
        // it.
        if (seat >= 1 && seat <= 4)
            m.members[static_cast<size_t>(seat - 1)] = query.value(1).toString().toStdString();
    }
    query.prepare(QStringLiteral(
        "SELECT g.game_no, s.seat, s.total FROM games g JOIN game_seats s ON s.game_id = g.id "
        "WHERE g.match_id = ? ORDER BY g.game_no, s.seat"));
    query.addBindValue(static_cast<qlonglong>(m.id));
    if (!query.exec()) return failed();
    while (query.next()) {
        const int game_no = query.value(0).toInt();
        const int seat = query.value(1).toInt();
        // The table sets no limits for game_no, and a 0 would give the index -1 below.
        if (game_no < 1 || seat < 1 || seat > 4) continue;
        // Grows to the highest game number, not to the number of games: with games 1 and 3 stored
        // the list has three entries, and the second stays as resize() made it.
        if (m.game_totals.size() < static_cast<size_t>(game_no))
            m.game_totals.resize(static_cast<size_t>(game_no));
        m.game_totals[static_cast<size_t>(game_no - 1)][static_cast<size_t>(seat - 1)] =
            query.value(2).toInt();
    }
    // next() answers false both at the end and on an error, so only lastError() shows whether the
    // rows are complete.
    if (query.lastError().isValid()) return failed();
    return m;
}

// Answers the match's id, which is new when match_id was 0; the caller needs it for the following
// games. On 0 nothing of the game was written.
int64_t HistoryDatabase::record_game(int64_t match_id, const MatchRecord& match,
                                     const GameRecord& game) {
    return in_transaction(
        [&](QSqlQuery& query) { return write_game(query, match_id, match, game); });
}

// Order matters: reviews go first, while the old records that identify them can still be read,
// then the rows that refer to the game, then the game, and last the new rows.
int64_t HistoryDatabase::write_game(QSqlQuery& query, int64_t match_id, const MatchRecord& match,
                                    const GameRecord& game) {
    // Each failure answers 0 with the failed statement in `query` (in_transaction reads it).
    if (match_id == 0) {
        match_id = insert_match(query, match);
        if (match_id == 0) return 0;
    }
    // The game played again after a resume replaces the one written before, and the game in
    // play of the match is over: the reviews of their records go with them (a record written
    // again to the same bytes keeps its reviews, which are of it still).
    query.prepare(
        QStringLiteral("DELETE FROM game_reviews WHERE record IS NOT ? AND record IN "
                       "(SELECT r.record FROM game_records r JOIN games g ON g.id = r.game_id "
                       "WHERE g.match_id = ? AND g.game_no = ? "
                       "UNION ALL SELECT record FROM games_in_play WHERE match_id = ?)"));
    // The four values are the new record, the match, the game number and the match again. IS NOT
    // gives a plain yes or no even if one side is NULL, where <> would give NULL and skip the row.
    query.addBindValue(blob(game.record));
    query.addBindValue(static_cast<qlonglong>(match_id));
    query.addBindValue(game.game_no);
    query.addBindValue(static_cast<qlonglong>(match_id));
    if (!query.exec()) return 0;
    // These rows refer to games(id), so with foreign keys on the game cannot be deleted before
    // them.
    for (const char* table : {"game_seats", "game_records"}) {
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE game_id IN "
                                     "(SELECT id FROM games WHERE match_id = ? AND game_no = ?)")
                          .arg(QLatin1String(table)));
        query.addBindValue(static_cast<qlonglong>(match_id));
        query.addBindValue(game.game_no);
        if (!query.exec()) return 0;
    }
    query.prepare(QStringLiteral("DELETE FROM games WHERE match_id = ? AND game_no = ?"));
    query.addBindValue(static_cast<qlonglong>(match_id));
    query.addBindValue(game.game_no);
    if (!query.exec()) return 0;
    query.prepare(
        QStringLiteral("INSERT INTO games(match_id, game_no, ended, winner, played_at) "
                       "VALUES(?, ?, ?, ?, ?)"));
    query.addBindValue(static_cast<qlonglong>(match_id));
    query.addBindValue(game.game_no);
    query.addBindValue(QString::fromLatin1(end_word(game.end)));
    // Seat 0 matches no row of match_seats, so a draw is credited to nobody when winners are
    // joined to names.
    query.addBindValue(game.end == GameEnd::Draw ? 0 : game.winner);
    query.addBindValue(q(game.played_at));
    if (!query.exec()) return 0;
    // Read at once, because the inserts that follow change the last insert id.
    const qlonglong game_id = query.lastInsertId().toLongLong();
    query.prepare(
        QStringLiteral("INSERT INTO game_seats(game_id, seat, score, streak_bonus, total) "
                       "VALUES(?, ?, ?, ?, ?)"));
    for (size_t i = 0; i < 4; ++i) {
        query.addBindValue(game_id);
        query.addBindValue(static_cast<int>(i + 1));
        query.addBindValue(game.score[i]);
        query.addBindValue(game.streak[i]);
        query.addBindValue(game.total[i]);
        if (!query.exec()) return 0;
    }
    // A game without a record still counts in results and statistics; game_records() simply leaves
    // it out.
    if (!game.record.empty()) {
        query.prepare(QStringLiteral("INSERT INTO game_records(game_id, record) VALUES(?, ?)"));
        query.addBindValue(game_id);
        query.addBindValue(blob(game.record));
        if (!query.exec()) return 0;
    }
    // The game in play is this one, or at the game's end none.
    query.prepare(QStringLiteral("DELETE FROM games_in_play WHERE match_id = ?"));
    query.addBindValue(static_cast<qlonglong>(match_id));
    if (!query.exec()) return 0;
    // Totals, ranks and the finished mark are committed with the last game. Queries that ask for
    // finished = 1 can therefore count on total and rank being filled. The seat rows exist since
    // insert_match(), hence an update.
    if (match.finished) {
        query.prepare(
            QStringLiteral("UPDATE match_seats SET total = ?, rank = ? WHERE match_id = ? AND "
                           "seat = ?"));
        for (size_t i = 0; i < 4; ++i) {
            query.addBindValue(match.total[i]);
            query.addBindValue(match.rank[i]);
            query.addBindValue(static_cast<qlonglong>(match_id));
            query.addBindValue(static_cast<int>(i + 1));
            if (!query.exec()) return 0;
        }
        query.prepare(QStringLiteral("UPDATE matches SET finished = 1 WHERE id = ?"));
        query.addBindValue(static_cast<qlonglong>(match_id));
        if (!query.exec()) return 0;
    }
    return match_id;
}

// Two queries are merged by name. The first covers finished matches only, the second counts tietoi
// wins in unfinished ones too, so a character may appear with tietoi wins and no matches. The list
// comes out in the byte order of the names.
std::vector<CharacterStats> HistoryDatabase::character_stats() {
    std::map<std::string, CharacterStats> by_name;
    if (!ok_) return {};
    // Keeps the error until both queries are done, because damaged() closes the connection they
    // use.
    QSqlError damage;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A comparison is 1 or 0 in SQLite, so the sum counts first places: ranks 1, 3, 1 and 2 give
    // 2. The best result is the smallest total.
    if (query.exec(
            QStringLiteral("SELECT s.name, count(*), sum(s.rank = 1), avg(s.total), min(s.total) "
                           "FROM match_seats s JOIN matches m ON m.id = s.match_id "
                           "WHERE m.finished = 1 GROUP BY s.name"))) {
        while (query.next()) {
            const std::string name = query.value(0).toString().toStdString();
            CharacterStats& c = by_name[name];
            c.name = name;
            c.matches = query.value(1).toInt();
            c.wins = query.value(2).toInt();
            c.average = query.value(3).toDouble();
            c.best = query.value(4).toInt();
        }
    } else {
        error_ = query.lastError().text();
        damage = query.lastError();
    }
    if (query.exec(
            QStringLiteral("SELECT s.name, count(*) FROM games g "
                           "JOIN match_seats s ON s.match_id = g.match_id AND s.seat = g.winner "
                           "WHERE g.ended = 'tietoi' GROUP BY s.name"))) {
        while (query.next()) {
            const std::string name = query.value(0).toString().toStdString();
            // Finds the entry made by the first query, or creates an empty one for a name that has
            // no finished match yet.
            CharacterStats& c = by_name[name];
            c.name = name;
            c.tietoi = query.value(1).toInt();
        }
    } else {
        error_ = query.lastError().text();
        damage = query.lastError();
    }
    // Ends the statement before damaged() closes the connection.
    query.finish();
    if (is_damage(damage)) {
        damaged(damage);
        return {};
    }
    std::vector<CharacterStats> out;
    out.reserve(by_name.size());
    for (auto& [name, c] : by_name) out.push_back(std::move(c));
    return out;
}

// Whether the query's read failed; a failure that meets a damaged file sets it aside.
bool HistoryDatabase::read_failed(QSqlQuery& query) {
    // Called after the read loop, it catches a statement that failed to run as well as rows that
    // broke off midway. Callers then answer empty instead of passing on part of the rows.
    if (!query.lastError().isValid()) return false;
    error_ = query.lastError().text();
    const QSqlError e = query.lastError();
    query.finish();
    damaged(e);
    return true;
}

// Finished matches only, oldest first, the reverse of match_ids(). The index match_seats_by_name
// holds the name, match and total this needs.
std::vector<MatchTotal> HistoryDatabase::totals_of(const std::string& name) {
    std::vector<MatchTotal> out;
    if (!ok_) return out;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT m.id, s.total FROM match_seats s "
                       "JOIN matches m ON m.id = s.match_id "
                       "WHERE s.name = ? AND m.finished = 1 ORDER BY m.id"));
    query.addBindValue(q(name));
    if (query.exec()) {
        while (query.next()) out.push_back({query.value(0).toLongLong(), query.value(1).toInt()});
    }
    if (read_failed(query)) return {};
    return out;
}

// match_id is the primary key of games_in_play, so a match has at most one such row and each call
// replaces it. The match must already be in matches, or the foreign key refuses the row and the
// answer is false.
bool HistoryDatabase::keep_game_in_play(int64_t match_id, int game_no, const std::string& record) {
    return in_transaction([&](QSqlQuery& query) -> int64_t {
               // The record it replaces goes with its reviews.
               query.prepare(
                   QStringLiteral("DELETE FROM game_reviews WHERE record IS NOT ? AND record IN "
                                  "(SELECT record FROM games_in_play WHERE match_id = ?)"));
               // A record kept again with the same bytes is spared, and its reviews with it.
               query.addBindValue(blob(record));
               query.addBindValue(static_cast<qlonglong>(match_id));
               if (!query.exec()) return 0;
               query.prepare(
                   QStringLiteral("INSERT OR REPLACE INTO games_in_play(match_id, game_no, record) "
                                  "VALUES(?, ?, ?)"));
               query.addBindValue(static_cast<qlonglong>(match_id));
               query.addBindValue(game_no);
               query.addBindValue(blob(record));
               return query.exec() ? 1 : 0;
           }) != 0;
}

// The third column is 1 for a played game and 0 for the game in play. Sorting by game number and
// then by that column downwards puts a played game 3 before a game 3 in play.
std::vector<StoredRecord> HistoryDatabase::game_records(int64_t match_id) {
    std::vector<StoredRecord> out;
    if (!ok_) return out;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT g.game_no, r.record, 1 FROM games g JOIN game_records r ON r.game_id = g.id "
        "WHERE g.match_id = ? UNION ALL "
        "SELECT game_no, record, 0 FROM games_in_play WHERE match_id = ? ORDER BY 1, 3 DESC"));
    // The match id is bound twice, once for each half of the UNION.
    query.addBindValue(static_cast<qlonglong>(match_id));
    query.addBindValue(static_cast<qlonglong>(match_id));
    if (query.exec()) {
        while (query.next()) {
            const QByteArray b = query.value(1).toByteArray();
            out.push_back({query.value(0).toInt(),
                           std::string(b.constData(), static_cast<size_t>(b.size())),
                           query.value(2).toInt() == 0});
        }
    }
    if (read_failed(query)) return {};
    return out;
}

bool HistoryDatabase::save_review(const RecordedGame& game, int seat, const ReviewOptions& options,
                                  const GameReview& review) {
    // A review broken off is not kept, because load_review() would later hand it out as a complete
    // one. The same holds when just one of its decisions was cancelled.
    if (seat < 1 || seat > 4 || review.cancelled) return false;
    for (const DecisionReview& d : review.decisions) {
        if (d.cancelled) return false;
    }
    // These bytes are the key under which the review is found again, so encode_binary() must give
    // the same bytes for the same game. write_game() and keep_game_in_play() also find reviews to
    // delete by comparing record bytes.
    const std::string record = encode_binary(game);
    const std::string method = review_method(options);
    const std::string bytes = encode_review(review);
    return in_transaction([&](QSqlQuery& query) -> int64_t {
               query.prepare(
                   QStringLiteral("INSERT OR REPLACE INTO game_reviews(record, seat, "
                                  "method, review) VALUES(?, ?, ?, ?)"));
               query.addBindValue(blob(record));
               query.addBindValue(seat);
               query.addBindValue(q(method));
               query.addBindValue(blob(bytes));
               return query.exec() ? 1 : 0;
           }) != 0;
}

// Answers nothing when no review is kept for exactly this record, seat and method, when the read
// fails, or when the stored bytes cannot be decoded. The caller then has to make the review
// itself.
std::optional<GameReview> HistoryDatabase::load_review(const RecordedGame& game, int seat,
                                                       const ReviewOptions& options) {
    if (!ok_ || seat < 1 || seat > 4) return std::nullopt;
    const std::string record = encode_binary(game);
    const std::string method = review_method(options);
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT review FROM game_reviews WHERE record = ? AND seat = ? AND method = ?"));
    query.addBindValue(blob(record));
    query.addBindValue(seat);
    query.addBindValue(q(method));
    // The optional separates a missing row from a row whose review is empty.
    std::optional<QByteArray> found;
    if (query.exec() && query.next()) found = query.value(0).toByteArray();
    if (read_failed(query)) return std::nullopt;
    // The read must be over before remove_review() opens a transaction on the same connection. The
    // bytes stay valid, as found holds its own copy.
    query.finish();
    if (!found) return std::nullopt;
    GameReview review;
    std::string reason;
    if (!decode_review(std::string_view(found->constData(), static_cast<size_t>(found->size())),
                       review, reason)) {
        // A review is only ever a second look's shortcut: one that does not read is made again.
        error_ = q(reason);
        // Removed so that the same unreadable bytes are not met at the next look. The answer is
        // ignored, since the result here is the same either way.
        remove_review(record, seat, method);
        return std::nullopt;
    }
    return review;
}

// True means the statement ran, even if no row matched.
bool HistoryDatabase::remove_review(const std::string& record, int seat,
                                    const std::string& method) {
    return in_transaction([&](QSqlQuery& query) -> int64_t {
               query.prepare(QStringLiteral(
                   "DELETE FROM game_reviews WHERE record = ? AND seat = ? AND method = ?"));
               query.addBindValue(blob(record));
               query.addBindValue(seat);
               query.addBindValue(q(method));
               return query.exec() ? 1 : 0;
           }) != 0;
}

// Hands the text over once: notice_ is emptied, so a second call answers an empty string until
// something new is reported.
QString HistoryDatabase::take_notice() {
    return std::exchange(notice_, QString());
}

// Being const, it neither sets error_ nor sets a damaged file aside; 0 can mean no finished match
// or a failed read.
int HistoryDatabase::finished_matches() const {
    if (!ok_) return 0;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM matches WHERE finished = 1")) ||
        !query.next())
        return 0;
    return query.value(0).toInt();
}

// Counts games of unfinished matches as well. A game played again after a resume counts once,
// because write_game() replaces the earlier row.
int HistoryDatabase::games() const {
    if (!ok_) return 0;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM games")) || !query.next()) return 0;
    return query.value(0).toInt();
}

}  // namespace kavalo
