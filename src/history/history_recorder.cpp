#include "history/history_recorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/text.h"

namespace kavalo {

namespace {
std::string now_text() {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}
}  // namespace

HistoryRecorder::HistoryRecorder(const Engine& engine, std::function<HistoryDatabase*()> open,
                                 std::function<void(const QString&)> report)
    : engine_(engine), games_(engine), open_(std::move(open)), report_(std::move(report)) {}

std::array<std::string, 4> members_of(const ProgramData& pd) {
    std::array<std::string, 4> out;
    for (int p = 1; p <= kPlayers; ++p)
        out[static_cast<size_t>(p - 1)] = trim_spaces(pd.member_name(p));
    return out;
}

void HistoryRecorder::on_match(int match) {
    games_.on_match(match);
    match_ = MatchRecord{};
    match_.members = members_of(engine_.data());
    match_id_ = 0;
    in_match_ = true;
    game_open_ = false;
    if (HistoryDatabase* db = database()) start_new_match(*db);
}

// The newest match of the file is this one when its members are these and its games reach the
// games finished here, with the same totals after the last of them; it may hold one game more
// (written just before the program ended, before the match was kept past it), which is played
// again and replaced. Otherwise the match goes on in a row of its own from here.
void HistoryRecorder::on_resume(int match, int games_finished) {
    games_.on_resume(match, games_finished);
    const ProgramData& pd = engine_.data();
    match_ = MatchRecord{};
    match_.members = members_of(pd);
    match_id_ = 0;
    in_match_ = true;
    game_open_ = false;
    HistoryDatabase* db = database();
    if (!db) return;
    const size_t finished = static_cast<size_t>(std::max(0, games_finished));
    const std::optional<StoredMatch> last = db->last_match();
    bool same = last && last->members == match_.members &&
                (last->game_totals.size() == finished || last->game_totals.size() == finished + 1);
    for (int p = 1; same && finished > 0 && p <= kPlayers; ++p) {
        same = last->game_totals[finished - 1][static_cast<size_t>(p - 1)] == pd.total_score(p);
    }
    if (same) {
        match_id_ = last->id;
        match_.started_at = last->started_at;
        take_up_records(*db, match, games_finished);
    } else {
        start_new_match(*db);
    }
}

HistoryDatabase* HistoryRecorder::database() {
    HistoryDatabase* db = open_ ? open_() : nullptr;
    if (!db || !db->ok()) {
        fail({});  // the opening has told why
        return nullptr;
    }
    return db;
}

void HistoryRecorder::start_new_match(HistoryDatabase& db) {
    match_.started_at = now_text();
    match_id_ = db.start_match(match_);
    if (match_id_ == 0) write_failed(db);
}

void HistoryRecorder::write_failed(HistoryDatabase& db) {
    // A damaged file was set aside: the next match goes into the new one.
    const QString notice = db.take_notice();
    fail(!notice.isEmpty()
             ? notice
             : QCoreApplication::translate(
                   "History", "成績を記録できませんでした。この対戦の成績は記録されません。")
                   .append(QStringLiteral("\n%1\n%2").arg(db.path(), db.last_error())));
}

// The records of the match's games so far, the game in play cut back to the resumed table.
// A record that cannot be read or does not reach the table is left out (its game keeps its
// scores); the game then goes on without one.
void HistoryRecorder::take_up_records(HistoryDatabase& db, int match, int games_finished) {
    std::vector<RecordedGame> kept;
    for (const StoredRecord& r : db.game_records(match_id_)) {
        RecordedGame g;
        std::string why;
        if (!decode_binary(r.record, g, why)) continue;
        g.match = match;  // the run's count of matches may differ from the one it was kept in
        kept.push_back(std::move(g));
    }
    const bool in_game = engine_.data().game_no != games_finished;
    games_.take_up(std::move(kept), engine_.saved_match(in_game ? SavedMatch::Point::HomeSeatsTurn
                                                                : SavedMatch::Point::BetweenGames));
}

void HistoryRecorder::on_quiet_point() {
    const RecordedGame* g = games_.in_play();
    if (!in_match_ || match_id_ == 0 || !g) return;
    HistoryDatabase* db = database();
    if (db && !db->keep_game_in_play(match_id_, g->game, encode_binary(*g))) write_failed(*db);
}

void HistoryRecorder::on_game_end(int game, bool drawn) {
    games_.on_game_end(game, drawn);
    if (!in_match_) return;
    const ProgramData& pd = engine_.data();
    const GameState& g = engine_.state();
    game_ = GameRecord{};
    game_.game_no = game;
    game_.end = drawn ? GameEnd::Draw : g.tietoi_win == 1 ? GameEnd::Tietoi : GameEnd::Win;
    game_.winner = drawn ? 0 : g.winner;
    for (int p = 1; p <= kPlayers; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        game_.score[i] = pd.game_score(p);
        before_streak_[i] = pd.total_score(p);
    }
    game_open_ = true;
}

void HistoryRecorder::on_streak() {
    games_.on_streak();
    if (!in_match_ || !game_open_) return;
    game_open_ = false;
    const ProgramData& pd = engine_.data();
    for (int p = 1; p <= kPlayers; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        game_.total[i] = pd.total_score(p);
        game_.streak[i] = game_.total[i] - before_streak_[i];
    }
    game_.played_at = now_text();
    if (!games_.games().empty() && games_.games().back().game == game_.game_no) {
        game_.record = encode_binary(games_.games().back());
    }
    if (game_.game_no == 10) {
        // The places as the results window shows them: ties share a place.
        match_.finished = true;
        match_.total = game_.total;
        for (size_t i = 0; i < 4; ++i) {
            int32_t rank = 1;
            for (size_t j = 0; j < 4; ++j) {
                if (match_.total[j] < match_.total[i]) ++rank;
            }
            match_.rank[i] = rank;
        }
    }
    HistoryDatabase* db = database();
    if (!db) return;
    const int64_t id = db->record_game(match_id_, match_, game_);
    if (id == 0) {
        write_failed(*db);
        return;
    }
    match_id_ = id;
    if (match_.finished) in_match_ = false;
}

void HistoryRecorder::fail(const QString& text) {
    in_match_ = false;
    if (reported_ || text.isEmpty()) return;
    reported_ = true;
    if (report_) report_(text);
}

}  // namespace kavalo
