#pragma once
// The person at seat 1: offered calls are asked with a message box; the rest of the turn comes
// from the person's clicks and command buttons.

#include <cstdint>

#include "engine/player.h"
#include "engine/view.h"

namespace kavalo {

class PersonPlayer : public Player {
  public:
    explicit PersonPlayer(View& view) : view_(view) {}
    bool plays_itself() const override { return false; }
    bool accept_call(const SeatView& seat, CallKind kind) override;
    MeldStep next_meld(const SeatView&) override { return {}; }
    int32_t choose_discard(const SeatView&) override { return 0; }

  private:
    View& view_;
};

}  // namespace kavalo
