#pragma once
// Games recorded from a simulated match, and a few of a seat's decisions in one of them replayed
// and reviewed on a small budget (as the review of a game from the history is made): a real
// review for the tests of its keeping.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "record/recorder.h"
#include "review/recorded.h"
#include "review/review.h"
#include "sim/simulator.h"

namespace kavalo::test {

// A budget small enough for a test, large enough for several chunks per decision.
inline ReviewOptions small_review_budget() {
    ReviewOptions o;
    o.threads = 2;
    o.most_games = 1200;
    o.most_turns = 12000;
    o.least_worlds = 48;
    return o;
}

// The ten games of seed's first match, every seat on the rules.
inline std::vector<RecordedGame> recorded_match(uint64_t seed) {
    Simulation sim(seed, 1);
    GameRecorder recorder(sim.engine());
    sim.set_listener(&recorder);
    sim.run();
    return recorder.games();
}

// The first `count` decisions with a choice of `seat` in `game`, reviewed.
inline GameReview reviewed(const RecordedGame& game, int seat, const ReviewOptions& options,
                           size_t count = 3) {
    std::vector<Decision> decisions;
    std::string reason;
    EXPECT_TRUE(recorded_decisions(game, seat, decisions, reason)) << reason;
    EXPECT_GE(decisions.size(), count);
    decisions.resize(std::min(count, decisions.size()));
    const Review review = review_decisions(decisions, options);
    EXPECT_EQ(review.games.size(), 1u);
    return review.games.empty() ? GameReview{} : review.games.front();
}

}  // namespace kavalo::test
