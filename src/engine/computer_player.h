#pragma once
// The computer players' rules: every call is made; the meld phase lays one ｶﾝ from the hand,
// then every ﾎﾟﾝ and ﾁｰ found slot by slot, the 7s, and lays off whatever fits; the discard is
// the card least worth keeping.

#include <cstdint>

#include "engine/player.h"
#include "model/state.h"

namespace kavalo {

class ComputerPlayer : public Player {
  public:
    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override;
    void begin_meld_phase(const SeatView& seat) override;
    Move next_meld(const SeatView& seat) override;
    Move choose_discard(const SeatView& seat) override;

  private:
    // Where the meld phase stands: the search resumes after the step last made.
    enum class Phase { Kan, Pon, Chi, Seven, LayOff, Done };
    Phase phase_ = Phase::Done;
    int slot_ = 1;  // next slot the ﾎﾟﾝ/ﾁｰ search looks at
};

}  // namespace kavalo
