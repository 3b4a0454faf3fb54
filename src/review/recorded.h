#pragma once
// A seat's decisions in a recorded game, as that seat saw them, for its review: the game played
// again with the seat's choices kept. A computer seat's are kept as DecisionCapture keeps them
// in play (its melds, then its discard); the person's as the record's clicks make them, each
// move of a turn one decision among its melds, lay-offs and discards together, as
// Engine::legal_moves lists them for the person. Decisions with one legal move only are left out.

#include <string>
#include <vector>

#include "record/record.h"
#include "review/review.h"

namespace kavalo {

// The decisions of `seat` (1-4) in `game`, in order, with the record's match and game and each
// one's move_index; false, with the reason, when the record does not replay.
bool recorded_decisions(const RecordedGame& game, int seat, std::vector<Decision>& out,
                        std::string& reason);

// The seat a record's review looks at: the person's, or seat 1 in a game without one (the
// simulator's).
inline int reviewed_seat(const RecordedGame& game) {
    return game.person_seat >= 1 && game.person_seat <= 4 ? game.person_seat : 1;
}

}  // namespace kavalo
