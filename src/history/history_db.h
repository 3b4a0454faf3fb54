#pragma once
// The history of finished games and matches: an SQLite database (Qt SQL) beside the settings
// file. The settings file's ranking stays the authority for the ranking; this file only adds
// what it cannot hold. Each game is written in one transaction (WAL), so a crash or a kill
// leaves every committed game and never a half of one. A file that cannot be read is renamed
// aside and a new one started.

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record/record.h"
#include "review/review.h"

namespace kavalo {

// How a game ended. Stored as the words "win", "tietoi", "draw".
enum class GameEnd { Win, Tietoi, Draw };

// One finished game, seats 1-4 at [0..3].
struct GameRecord {
    int game_no = 0;
    GameEnd end = GameEnd::Win;
    int winner = 0;                   // seat 1-4; 0 in a drawn game
    std::array<int32_t, 4> score{};   // this game's charge
    std::array<int32_t, 4> streak{};  // the streak step's change of the total
    std::array<int32_t, 4> total{};   // the match total after the game, bonus included
    std::string played_at;            // "yyyy-MM-dd HH:mm:ss", local time
    // The game's record (record/record.h, binary form) for replaying it; empty: none.
    std::string record;
};

// The members of a match, and, once game 10 is written, its totals and places.
struct MatchRecord {
    std::string started_at;  // "yyyy-MM-dd HH:mm:ss", local time
    std::array<std::string, 4> members;
    bool finished = false;
    std::array<int32_t, 4> total{};
    std::array<int32_t, 4> rank{};  // 1-4, ties share a place
};

// The newest match of the file as far as it was written: what a resumed match needs to find
// its own record again. game_totals[i] are the totals after game i + 1 (games 1..n in order).
struct StoredMatch {
    int64_t id = 0;
    std::string started_at;
    std::array<std::string, 4> members;
    bool finished = false;
    std::vector<std::array<int32_t, 4>> game_totals;
};

// A game's record as the file keeps it (binary form, record/record.h).
struct StoredRecord {
    int game_no = 0;
    std::string record;
    bool in_play = false;  // the game in play at the match's last quiet point
};

// One character's figures over the finished matches it played.
struct CharacterStats {
    std::string name;
    int matches = 0;
    int wins = 0;        // matches finished in first place (a shared first counts)
    double average = 0;  // of the match totals
    int32_t best = 0;    // the lowest match total
    int tietoi = 0;      // games won with ﾁｰﾄｲﾂ (in any match, finished or not)
};

// One finished match total of a character, in the order played.
struct MatchTotal {
    int64_t match_id = 0;
    int32_t total = 0;
};

class HistoryDatabase {
  public:
    // 2: the games' records; 3: the reviews kept of them. A file of an earlier version is
    // upgraded in place when opened.
    static constexpr int kSchemaVersion = 3;

    // The database's file for a settings file: beside it, in the same folder.
    static QString path_beside(const std::string& ini_path);

    // Qt SQL's SQLite driver, a plugin of its own (Debian: libqt6sql6-sqlite).
    static constexpr const char* kDriver = "QSQLITE";

    // Opens (or creates) the database at path. A file that is not a readable database of
    // this program is renamed to "<name>.unreadable-<date>" and a new one started; notice()
    // then says so. When even a new file cannot be made, ok() is false. Without the driver
    // (a test names one that does not exist) ok() is false, driver_missing() true, and the
    // notice names the package to install.
    explicit HistoryDatabase(const QString& path, const QString& driver = QLatin1String(kDriver));
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    bool ok() const { return ok_; }
    bool driver_missing() const { return driver_missing_; }
    const QString& path() const { return path_; }
    // What the person should be told about the opening (a file set aside, a failure); empty
    // when nothing happened.
    const QString& notice() const { return notice_; }
    // The notice, once: cleared by taking it.
    QString take_notice();
    // The file an unreadable database was renamed to; empty when none was.
    const QString& set_aside_path() const { return set_aside_; }
    // The reason of the last failure.
    const QString& last_error() const { return error_; }

    // Writes the row of a new match with `match`'s members; answers its id, 0 on failure.
    int64_t start_match(const MatchRecord& match);
    // Writes one game in one transaction. match_id 0 starts a new match with `match`'s
    // members (the match row is written in the same transaction); answers the match's id, or
    // 0 on failure. When match.finished is set the match's totals and places are written too.
    // A game of the same number already in that match is replaced: a match resumed from a
    // quiet point before the game's end plays that game again, to the same result.
    int64_t record_game(int64_t match_id, const MatchRecord& match, const GameRecord& game);
    // Keeps the record of the match's game in play (at a quiet point), replacing the one kept
    // before; record_game of that match removes it. False when it could not be written.
    bool keep_game_in_play(int64_t match_id, int game_no, const std::string& record);
    // The records of a match's games in the order played, the game in play last.
    std::vector<StoredRecord> game_records(int64_t match_id);

    // A finished review of `seat`'s decisions in `game` (review/review_store.h), kept by the
    // game's record (its binary form's bytes), the seat and review_method(options), replacing
    // one kept before; the reviews of a record go with it when record_game or
    // keep_game_in_play replaces it. False, and nothing kept, for a review the flag stopped
    // (GameReview::cancelled or a decision's), a seat out of 1-4 or a failed write.
    bool save_review(const RecordedGame& game, int seat, const ReviewOptions& options,
                     const GameReview& review);
    // The review kept for exactly that record, seat and method; nullopt when there is none. A
    // kept review that does not read is removed and answered as none.
    std::optional<GameReview> load_review(const RecordedGame& game, int seat,
                                          const ReviewOptions& options);
    // The match written last (the highest id), with its games; nullopt when there is none or
    // the file cannot be read.
    std::optional<StoredMatch> last_match();
    // Every match's id, newest first, and one match as last_match() gives it.
    std::vector<int64_t> match_ids();
    std::optional<StoredMatch> match(int64_t id);

    // Every character that played a finished match or won with ﾁｰﾄｲﾂ, by name. A read or a
    // write that meets a damaged file sets it aside and starts a new one (notice() says so).
    std::vector<CharacterStats> character_stats();
    // A character's finished match totals, oldest first.
    std::vector<MatchTotal> totals_of(const std::string& name);
    // Counts for checks: finished matches, games.
    int finished_matches() const;
    int games() const;

  private:
    bool open_file();
    bool readable();
    int64_t insert_match(QSqlQuery& query, const MatchRecord& match);
    int64_t write_game(QSqlQuery& query, int64_t match_id, const MatchRecord& match,
                       const GameRecord& game);
    bool remove_review(const std::string& record, int seat, const std::string& method);
    int64_t in_transaction(const std::function<int64_t(QSqlQuery&)>& body);
    static bool is_damage(const QSqlError& e);
    bool read_failed(QSqlQuery& query);
    void damaged(const QSqlError& e);
    QString set_aside_notice() const;
    bool create_schema();
    bool upgrade_schema(int from);
    bool run_schema(int from);
    bool set_aside();

    QString path_;
    QString connection_;
    QString notice_;
    QString set_aside_;
    mutable QString error_;
    bool ok_ = false;
    bool driver_missing_ = false;
    bool damaged_ = false;  // the file is not a readable database of this program
};

}  // namespace kavalo
