/*
 * Builds a RecordedGame from the engine's events and files it once its result is known. on_deal
 * opens the record in in_play_, draws and moves are appended to it, on_game_end adds the charges,
 * and on_streak adds the totals and moves it to games_. With no record open, those later events
 * are dropped. For a resumed match take_up must come before on_resume, which discards an open
 * record of another game.
 */
#include "record/recorder.h"

#include <algorithm>

#include "model/cards.h"
#include "record/replay.h"

namespace kavalo {

namespace {

// Seat 1's hand is sorted before the deal is reported, by a sort that does not keep the order
// of cards of one rank. An order of its cards that sorts to the same hand deals the same table.
std::array<int32_t, 7> unsorted_deal(const GameState& g) {
    std::array<int32_t, 7> sorted{};
    for (int s = 1; s <= 7; ++s) sorted[static_cast<size_t>(s - 1)] = g.hand(1, s);
    std::array<int32_t, 7> order = sorted;
    // next_permutation reaches every order only when it starts from the ascending one; seven
    // distinct cards give at most 5040 tries.
    std::sort(order.begin(), order.end());
    GameState scratch;
    do {
        for (int s = 1; s <= 7; ++s) scratch.hand(1, s) = order[static_cast<size_t>(s - 1)];
        sort_hand(scratch, 1);
        bool same = true;
        for (int s = 1; s <= 7 && same; ++s) {
            same = scratch.hand(1, s) == sorted[static_cast<size_t>(s - 1)];
        }
        if (same) return order;
    } while (std::next_permutation(order.begin(), order.end()));
    return sorted;  // cannot be: the deal itself is one
}

}  // namespace

void GameRecorder::on_resume(int match, int games_finished) {
    match_ = match;
    // A game in play kept from before the resume goes on only at its own quiet point.
    if (in_play_ && (in_play_->match != match || in_play_->game != games_finished + 1)) {
        in_play_.reset();
    }
}

std::string GameRecorder::take_up(std::vector<RecordedGame> kept, const SavedMatch& at) {
    const bool in_game = at.point == SavedMatch::Point::HomeSeatsTurn;
    // In play, game_no names the unfinished game: at game 5 done is 4, so a kept game 5 is
    // reopened and a game 6 dropped. Between games at game_no 5, a finished game 5 stays.
    const int32_t done = in_game ? at.game_no - 1 : at.game_no;
    games_.clear();
    in_play_.reset();
    for (RecordedGame& g : kept) {
        const bool ahead = g.match > at.match_count || (g.match == at.match_count && g.game > done);
        if (!ahead) {
            if (g.finished) games_.push_back(std::move(g));
        } else if (in_game && g.match == at.match_count && g.game == at.game_no) {
            // The record may have been kept as finished; fit_to_table refuses such a one, and the
            // end is to be played again.
            g.finished = false;
            g.scores = {};
            g.totals_after = {};
            in_play_ = std::move(g);
        }
    }
    if (!in_game) return {};
    std::string reason = "no record of it was kept";
    if (in_play_ && !fit_to_table(*in_play_, at.state, reason)) in_play_.reset();
    return in_play_ ? std::string() : reason;
}

void GameRecorder::on_deal(int game, int first) {
    const GameState& g = engine_.state();
    const ProgramData& pd = engine_.data();
    RecordedGame r;
    r.match = match_;
    r.game = game;
    r.person_seat = engine_.person_seat();
    for (int p = 1; p <= 4; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        r.members[i] = pd.member_name(p);
        r.member_no[i] = pd.member_no(p);
        r.member_sex[i] = pd.member_sex(p);
        r.totals[i] = pd.total_score(p);
        for (int s = 1; s <= 7; ++s) r.deal[i][static_cast<size_t>(s - 1)] = g.hand(p, s);
    }
    // Moves name slots, so a replay must sort seat 1's hand into the very slots seen here.
    r.deal[0] = unsorted_deal(g);
    r.winner = g.winner;
    r.streak_player = g.streak_player;
    r.streak_count = g.streak_count;
    r.first = first;
    in_play_ = std::move(r);
}

void GameRecorder::on_draw(int, int card, int) {
    if (in_play_) in_play_->draws.push_back(card);
}

void GameRecorder::on_move(int p, const Move& move) {
    if (in_play_) in_play_->moves.push_back({p, move});
}

void GameRecorder::on_game_end(int, bool) {
    if (!in_play_) return;
    for (int p = 1; p <= 4; ++p) {
        in_play_->scores[static_cast<size_t>(p - 1)] = engine_.data().game_score(p);
    }
}

void GameRecorder::on_streak() {
    if (!in_play_) return;
    for (int p = 1; p <= 4; ++p) {
        in_play_->totals_after[static_cast<size_t>(p - 1)] = engine_.data().total_score(p);
    }
    in_play_->finished = true;
    games_.push_back(std::move(*in_play_));
    in_play_.reset();
    // The reference points into games_, which a later push_back or take_up can invalidate; a
    // listener that keeps the game must copy it.
    if (on_finished) on_finished(games_.back());
}

}  // namespace kavalo
