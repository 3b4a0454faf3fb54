#pragma once
// A seat's decisions captured as they are made: a Player that lets another player decide and
// keeps each decision (the table as the seat saw it, its legal moves, the move made) for a
// review. Seat it where the person would sit, e.g. at seat 1 of a simulated match.

#include <functional>
#include <memory>
#include <vector>

#include "engine/player.h"
#include "review/review.h"

namespace kavalo {

class DecisionCapture : public Player {
  public:
    // moves_made, when given, counts the moves the table has taken: each decision's move_index.
    explicit DecisionCapture(std::unique_ptr<Player> inner, std::function<int()> moves_made = {});

    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override;
    void begin_meld_phase(const SeatView& seat) override;
    Move next_meld(const SeatView& seat) override;
    Move choose_discard(const SeatView& seat) override;
    const DecisionStats* decision_stats() const override { return inner_->decision_stats(); }

    // The decisions so far that had a choice (two legal moves or more), in order; match and
    // game counted from the games the seat played.
    const std::vector<Decision>& decisions() const { return decisions_; }

  private:
    void keep(const SeatView& seat, TurnPoint point, std::vector<Move> moves, const Move& made);

    std::unique_ptr<Player> inner_;
    std::function<int()> moves_made_;
    std::vector<Decision> decisions_;
    int32_t match_ = 0;
    int32_t last_game_ = 0;
};

}  // namespace kavalo
