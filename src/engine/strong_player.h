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
#include <vector>

#include "engine/engine.h"
#include "engine/player.h"

namespace kavalo {

struct MoveOutcomes;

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
    friend MoveOutcomes play_out_moves(const SeatView&, TurnPoint, const std::vector<Move>&, int,
                                       uint64_t);
    // Drops the plan of keeping the 7s once none is held or a new game has begun, and hands
    // it to the look-ahead.
    void follow_plan(const SeatView& seat);

    class Lookahead;
    std::unique_ptr<Lookahead> look_;
    DecisionStats stats_;
    bool keeping_sevens_ = false;  // the seat keeps its 7s until they let it go out
    int32_t plan_game_ = 0;
};

// The look-ahead's measure of given moves at one decision of a seat, for a review of the game:
// each move is played out on every one of `worlds` worlds sampled from what the seat sees (the
// same deals and draws for every move), every later choice by the computer players' rules.
struct MoveOutcomes {
    int worlds = 0;
    // The seat's outcome of move i on world w at [i * worlds + w]: its charge, 1000 less for a
    // game won (lower is better).
    std::vector<int32_t> outcome;
    int64_t turns = 0;     // turns played out
    bool sampled = false;  // false: the unseen cards do not add up, nothing was played
};
// point: where the moves are made (an offered call and its pass; a meld phase step and its
// pass, and there also discards, which end the phase with that card; a discard).
// Deterministic for the seed.
MoveOutcomes play_out_moves(const SeatView& seat, TurnPoint point, const std::vector<Move>& moves,
                            int worlds, uint64_t seed);

}  // namespace kavalo
