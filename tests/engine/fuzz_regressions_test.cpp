// The engine fuzz target's driver (fuzz_play.h) in the ordinary build. It replays inputs
// generated here from a fixed seed, not inputs the fuzzer found: each must keep every rule, and
// together they must reach every kind of event the driver is for. A crash file of the fuzzer is
// replayed by the fuzz target itself (fuzz/README.md).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fuzz_play.h"

namespace kavalo {
namespace {

using fuzz::PlayResult;

PlayResult play(const std::vector<uint8_t>& bytes) {
    return fuzz::play_bytes(bytes.data(), bytes.size(), /*abort_on_failure=*/false);
}

TEST(FuzzPlay, GeneratedInputsKeepEveryRule) {
    std::mt19937_64 gen(2024);
    fuzz::PlayStats sum;
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> bytes(gen() % 1500);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
        const PlayResult r = play(bytes);
        ASSERT_TRUE(r.ok) << "input " << i << ": " << r.failure;
        sum.games += r.stats.games;
        sum.matches += r.stats.matches;
        sum.tables_gone += r.stats.tables_gone;
        sum.nested += r.stats.nested;
        sum.calls_chosen += r.stats.calls_chosen;
        sum.steps += r.stats.steps;
    }
    // The driver reaches what it is for: whole games, matches, the table going away during a
    // wait, events during waits, the person choosing the cards of a call.
    EXPECT_GT(sum.games, 300);
    EXPECT_GT(sum.matches, 0);
    EXPECT_GT(sum.tables_gone, 10);
    EXPECT_GT(sum.nested, 100);
    EXPECT_GT(sum.calls_chosen, 0);
    RecordProperty("games", sum.games);
    RecordProperty("steps", sum.steps);
    RecordProperty("matches", sum.matches);
    RecordProperty("tables_gone", sum.tables_gone);
    RecordProperty("nested", sum.nested);
    RecordProperty("calls_chosen", sum.calls_chosen);
}

}  // namespace
}  // namespace kavalo
