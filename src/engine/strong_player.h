#pragma once
// The つよい computer player: for each choice of its turn (a call and the cards it takes, the
// next meld or lay-off, the discard) it deals the cards it cannot see at random, consistently with
// what its seat sees, plays the rest of the game out once per choice with the computer players'
// rules on a table of its own, and takes the choice with the lowest mean charge for itself. The
// same sampled deals and draws serve every choice, so the choices are compared on equal luck;
// choices that trail clearly leave the race early, so that the close ones get the play-outs.
// Where the rules would lay its 7s, one more choice is a plan for the rest of the game: keep
// them until they let it go out. It stays within the rules because the engine tests and makes
// every step; it reads nothing but its SeatView and is deterministic for its seed.

#include <cstdint>
#include <memory>

#include "engine/player.h"

namespace kavalo {

class StrongPlayer : public Player {
  public:
    // Games played out per decision at the most, shared among its choices (a cap on the turns
    // played out keeps an early decision, whose games are long, within about 100 ms).
    static constexpr int kDefaultRollouts = 6000;

    explicit StrongPlayer(uint64_t seed, int rollouts = kDefaultRollouts);
    ~StrongPlayer() override;
    StrongPlayer(const StrongPlayer&) = delete;
    StrongPlayer& operator=(const StrongPlayer&) = delete;

    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override;
    Move next_meld(const SeatView& seat) override;
    Move choose_discard(const SeatView& seat) override;

    const DecisionStats& stats() const { return stats_; }
    const DecisionStats* decision_stats() const override { return &stats_; }

  private:
    // Drops the plan of keeping the 7s once none is held or a new game has begun, and hands
    // it to the look-ahead.
    void follow_plan(const SeatView& seat);

    class Lookahead;
    std::unique_ptr<Lookahead> look_;
    DecisionStats stats_;
    bool keeping_sevens_ = false;  // the seat keeps its 7s until they let it go out
    int32_t plan_game_ = 0;
};

}  // namespace kavalo
