#pragma once
// The person's seat: offered calls are asked with a message box; the rest of the turn comes
// from the person's clicks and command buttons.

#include <cstdint>

#include "engine/player.h"
#include "engine/view.h"

namespace kavalo {

class PersonPlayer : public Player {
  public:
    explicit PersonPlayer(View& view) : view_(view) {}
    bool plays_itself() const override { return false; }
    // Asks whether to make the call; with more than one way the person then picks the cards.
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override;
    Move next_meld(const SeatView&) override { return Move::pass(); }
    Move choose_discard(const SeatView&) override { return Move::pass(); }

  private:
    View& view_;
};

}  // namespace kavalo
