#include "review/capture.h"

#include <algorithm>
#include <utility>

#include "model/state.h"

namespace kavalo {

DecisionCapture::DecisionCapture(std::unique_ptr<Player> inner, std::function<int()> moves_made)
    : inner_(std::move(inner)), moves_made_(std::move(moves_made)) {}

void DecisionCapture::keep(const SeatView& seat, TurnPoint point, std::vector<Move> moves,
                           const Move& made) {
    // A game numbered lower than the last one begins the next match.
    if (match_ == 0 || seat.game_no() < last_game_) ++match_;
    last_game_ = seat.game_no();
    if (moves.size() < 2) return;
    Decision d = decision_at(seat, point, std::move(moves), made);
    d.match = match_;
    if (moves_made_) d.move_index = moves_made_();
    decisions_.push_back(std::move(d));
}

Move DecisionCapture::choose_call(const SeatView& seat, const std::vector<Move>& moves) {
    Move made = inner_->choose_call(seat, moves);
    // As the engine takes the answer: a move not offered makes the call the first way.
    if (made.kind != MoveKind::Pass && std::find(moves.begin(), moves.end(), made) == moves.end())
        made = moves.front();
    keep(seat, TurnPoint::Offer, moves, made);
    return made;
}

void DecisionCapture::begin_meld_phase(const SeatView& seat) {
    inner_->begin_meld_phase(seat);
}

Move DecisionCapture::next_meld(const SeatView& seat) {
    std::vector<Move> moves;
    for (const Move& m : turn_moves(seat)) {
        if (meld_kind(m) != 0) moves.push_back(m);
    }
    moves.push_back(Move::pass());
    Move made = inner_->next_meld(seat);
    // Anything but a legal meld or lay-off ends the phase.
    if (meld_kind(made) == 0 || !legal_turn_move(seat, made)) made = Move::pass();
    keep(seat, TurnPoint::MeldPhase, std::move(moves), made);
    return made;
}

Move DecisionCapture::choose_discard(const SeatView& seat) {
    std::vector<Move> moves;
    for (const Move& m : turn_moves(seat)) {
        if (m.kind == MoveKind::Discard) moves.push_back(m);
    }
    Move made = inner_->choose_discard(seat);
    // As the engine takes it: one that is not legal discards the first card held.
    if ((made.kind != MoveKind::Discard || !legal_turn_move(seat, made)) && !moves.empty())
        made = moves.front();
    keep(seat, TurnPoint::Discard, std::move(moves), made);
    return made;
}

}  // namespace kavalo
