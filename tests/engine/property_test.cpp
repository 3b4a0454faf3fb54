// Thousands of simulated matches, the table checked after every event.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "invariant_checker.h"
#include "table_fixture.h"

namespace kavalo {
namespace {

// Four seeds of 500 matches make the 2000 expected below; at ten games a match, each seed plays
// 5000.
TEST(Property, EveryCardInOnePlaceThroughThousandsOfMatches) {
    int matches = 0, games = 0, events = 0, refills = 0;
    for (uint64_t seed : {11u, 22u, 33u, 44u}) {
        Simulation sim(seed, 500);
        InvariantChecker check(sim.engine());
        // Set before run(), so the checker sees the first match begin and its totals start from
        // zero.
        sim.set_listener(&check);
        const SimSummary s = sim.run();
        EXPECT_EQ(check.failures, 0) << "seed " << seed << ": " << check.first_failure;
        EXPECT_EQ(s.matches, 500);
        EXPECT_EQ(check.matches, 500);
        EXPECT_EQ(s.games, 5000);
        // Each game is either drawn or won by one seat.
        EXPECT_EQ(s.games, s.drawn + s.wins[0] + s.wins[1] + s.wins[2] + s.wins[3]);
        matches += check.matches;
        games += check.games;
        events += check.events;
        refills += check.refills;
    }
    EXPECT_EQ(matches, 2000);
    // Shows that the refill checks were reached at all.
    EXPECT_GT(refills, 0);
    RecordProperty("events", events);
}

}  // namespace
}  // namespace kavalo
