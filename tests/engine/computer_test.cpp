// The computer players' meld phase and discard choice.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "table_fixture.h"

namespace kavalo {
namespace {

struct MeldCase {
    const char* name;
    std::vector<int> hand;  // slots 1..; the turn card goes to slot 8
    int turn_card;
    int has_meld;
    std::vector<int> runs;    // run cards on the table
    std::vector<int> groups;  // ranks of groups on the table
    std::vector<std::string> events;
    int winner;  // 2 when the player goes out with its discard
};
void PrintTo(const MeldCase& k, std::ostream* os) {
    *os << k.name;
}

const MeldCase kMeldCases[] = {
    {"TwoPonsInOneTurn",
     {C(3, 1), C(3, 2), C(3, 3), C(9, 1), C(9, 2), C(9, 3), C(12, 4)},
     C(1, 4),
     0,
     {},
     {},
     {"meld 2 k2 3,16,29", "meld 2 k2 9,22,35", "discard 2 51"},
     0},
    {"TwoFourOfAKindsGoOneKanThenAPonAndOut",
     {C(5, 1), C(5, 2), C(5, 3), C(5, 4), C(9, 1), C(9, 2), C(9, 3)},
     C(9, 4),
     0,
     {},
     {},
     {"meld 2 k1 5,18,31,44", "meld 2 k2 9,22,35", "discard 2 48"},
     2},
    {"LastSevenIsKeptForTheDiscard",
     {C(7, 1)},
     C(7, 2),
     0,
     {},
     {},
     {"meld 2 k4 7", "discard 2 20"},
     2},
    {"AllSevensGoDownWhileCardsRemain",
     {C(7, 1), C(13, 2), C(7, 3)},
     C(1, 3),
     0,
     {},
     {},
     {"meld 2 k4 7,33", "discard 2 26"},
     0},
    {"LayOffPrefersTheRun",
     {C(6, 1), C(13, 2)},
     C(12, 3),
     1,
     {C(7, 1), C(8, 1), C(9, 1)},
     {6},
     {"meld 2 k6 6", "discard 2 26"},
     0},
    {"LayOffRescansFromTheFirstSlot",
     {C(4, 1), C(5, 1), C(13, 2)},
     C(12, 3),
     1,
     {C(6, 1), C(7, 1), C(8, 1)},
     {},
     {"meld 2 k6 5", "meld 2 k6 4", "discard 2 26"},
     0},
    {"NoLayOffBeforeAMeld",
     {C(6, 1), C(13, 2)},
     C(12, 3),
     0,
     {C(7, 1), C(8, 1), C(9, 1)},
     {6},
     {"discard 2 26"},
     0},
    {"ChiTakesTheLowestShapeOfTheFirstSlot",
     {C(4, 2), C(5, 2), C(6, 2), C(7, 2), C(13, 3)},
     C(1, 4),
     0,
     {},
     {},
     // The 4 completes only 4-5-6; then the 7 alone goes down as a 7.
     {"meld 2 k3 17,18,19", "meld 2 k4 20", "discard 2 39"},
     0},
};

class MeldPhase : public ::testing::TestWithParam<MeldCase> {};

TEST_P(MeldPhase, MeldsInOrderThenDiscards) {
    const MeldCase& k = GetParam();
    Table t;
    t.hand(2, std::initializer_list<int>{});
    for (size_t i = 0; i < k.hand.size(); ++i) {
        t.g.hand(2, static_cast<int>(i) + 1) = k.hand[i];
        t.g.used_card(k.hand[i]) = -1;
    }
    t.g.hand_count(2) = static_cast<int32_t>(k.hand.size());
    t.turn_card(2, k.turn_card);
    t.g.has_meld(2) = k.has_meld;
    for (int c : k.runs) t.run_on_table({c});
    for (int r : k.groups) t.group_on_table(r);
    t.g.turn = 2;

    EngineProbe::meld_phase(t.e);
    EngineProbe::own_discard(t.e);

    EXPECT_EQ(t.log.ev, k.events);
    if (k.winner) {
        EXPECT_EQ(t.g.winner, 2);
        EXPECT_EQ(t.g.game_over, 1);
    } else {
        EXPECT_EQ(t.g.game_over, 0);
        EXPECT_GE(t.g.hand_count(2), 1);  // never melds the card it must discard
        EXPECT_EQ(t.held(2), t.g.hand_count(2));
    }
}

INSTANTIATE_TEST_SUITE_P(Computer, MeldPhase, ::testing::ValuesIn(kMeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DiscardCase {
    const char* name;
    std::vector<int> hand;
    int turn_card;
    std::vector<int> runs;
    std::vector<int> groups;
    int discard;
};
void PrintTo(const DiscardCase& k, std::ostream* os) {
    *os << k.name;
}

const DiscardCase kDiscardCases[] = {
    // Nothing on the table: the 9s pair up, the 2 and 3 differ in suit; the king goes.
    {"HighestRankWithValueZero",
     {C(2, 1), C(9, 2), C(9, 3), C(13, 4), C(12, 1)},
     C(3, 3),
     {},
     {},
     C(13, 4)},
    // Ranks 1-4 look two ranks up: the 3 is kept because the 5 is in a run.
    {"GapRuleLooksUpFromThree",
     {C(3, 1), C(2, 2), C(12, 2)},
     C(12, 3),
     {C(5, 1), C(6, 1), C(7, 1)},
     {},
     C(2, 2)},
    // Ranks 8 and 9 look up too: the 7 below the 9 does not keep it.
    {"GapRuleLooksUpFromNine",
     {C(9, 1), C(2, 2), C(12, 2)},
     C(12, 3),
     {C(5, 1), C(6, 1), C(7, 1)},
     {},
     C(9, 1)},
    {"EveryCardLayableTakesHighestRankLowestSlot",
     {C(9, 3), C(5, 2)},
     C(9, 1),
     {},
     {5, 9},
     C(9, 3)},
    {"TwoCardsKeptSkipPairsAndRuns", {C(13, 1), C(13, 2)}, C(2, 1), {}, {}, C(13, 1)},
    {"SixOrEightIsKeptWhileNoSevenGroup", {C(8, 3), C(3, 2), C(12, 2)}, C(12, 3), {}, {}, C(3, 2)},
    {"SixOrEightIsNotKeptOnceSevensAreGrouped",
     {C(8, 3), C(3, 2), C(12, 2)},
     C(12, 3),
     {},
     {7},
     C(8, 3)},
    // Only the first related card by slot counts: each 5 meets a run partner before its pair,
    // so both stay at 1 and, with nothing lower, a 5 (lowest slot) goes.
    {"FirstRelatedCardDecides", {C(4, 2), C(3, 1), C(5, 1)}, C(5, 2), {}, {}, C(5, 1)},
};

class DiscardChoice : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(DiscardChoice, Chooses) {
    const DiscardCase& k = GetParam();
    Table t;
    t.hand(2, std::initializer_list<int>{});
    for (size_t i = 0; i < k.hand.size(); ++i) {
        t.g.hand(2, static_cast<int>(i) + 1) = k.hand[i];
        t.g.used_card(k.hand[i]) = -1;
    }
    t.g.hand_count(2) = static_cast<int32_t>(k.hand.size());
    t.turn_card(2, k.turn_card);
    for (int c : k.runs) t.run_on_table({c});
    for (int r : k.groups) t.group_on_table(r);
    t.g.turn = 2;

    EngineProbe::own_discard(t.e);
    EXPECT_EQ(t.g.last_discard, k.discard);
    EXPECT_EQ(t.g.discard_pile(t.g.discard_count), k.discard);
    // The hand is compacted: the kept cards in slots 1.. in their order, slot 8 empty.
    std::vector<int> kept;
    for (int c : k.hand) {
        if (c != k.discard) kept.push_back(c);
    }
    if (k.turn_card != k.discard) kept.push_back(k.turn_card);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(t.g.hand(2, static_cast<int>(i) + 1), kept[i]);
    }
    EXPECT_EQ(t.g.hand(2, 8), 0);
}

INSTANTIATE_TEST_SUITE_P(Computer, DiscardChoice, ::testing::ValuesIn(kDiscardCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavalo
