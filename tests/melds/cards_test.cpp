/*
 * Pins the card numbering (rank plus 13 for each suit before it, so 14 is the ace of suit 2) and
 * how a hand is ordered by it.
 */
#include "model/cards.h"

#include <gtest/gtest.h>

namespace kavalo {
namespace {

TEST(Cards, RankAndSuitAndNothingOutsideTheDeck) {
    EXPECT_EQ(rank_of(14), 1);
    EXPECT_EQ(suit_of(14), 2);
    EXPECT_EQ(rank_of(52), 13);
    EXPECT_EQ(suit_of(52), 4);
    for (const int32_t bad : {0, 53, -1}) {
        EXPECT_EQ(rank_of(bad), 0) << bad;
        EXPECT_EQ(suit_of(bad), 0) << bad;
    }
}

TEST(Cards, SameRankOthersInAscendingSuitOrder) {
    struct Case {
        // 39 is the 13 of suit 3, where a plain remainder by 13 would give 0.
        int card, a, b, c;
    } cases[] = {{1, 14, 27, 40}, {39, 13, 26, 52}, {46, 7, 20, 33}, {20, 7, 33, 46}, {0, 0, 0, 0}};
    for (const auto& k : cases) {
        const auto o = same_rank_others(k.card);
        EXPECT_EQ(o[0], k.a) << k.card;
        EXPECT_EQ(o[1], k.b) << k.card;
        EXPECT_EQ(o[2], k.c) << k.card;
    }
}

TEST(Cards, SortMakesOnePassPerGap) {
    GameState g;
    const int ranks[7] = {5, 1, 2, 6, 7, 3, 4};
    // Mixed suits show that rank decides: 27 (an ace) must come before 18 (a 5).
    for (int s = 1; s <= 7; ++s) g.hand(2, s) = ranks[s - 1] + 13 * (s % 4);
    g.hand(2, 8) = 52;
    sort_hand(g, 2);
    // Not fully sorted on purpose: single passes at gaps 3, 2 and 1 leave the 5 before the 4.
    const int want[7] = {1, 2, 3, 5, 4, 6, 7};
    for (int s = 1; s <= 7; ++s) EXPECT_EQ(rank_of(g.hand(2, s)), want[s - 1]) << s;
    EXPECT_EQ(g.hand(2, 8), 52);
}

TEST(Cards, SortMovesEmptySlotsTowardTheEnd) {
    GameState g;
    g.hand(1, 1) = 0;
    g.hand(1, 2) = 13;
    g.hand(1, 3) = 0;
    g.hand(1, 4) = 2;
    sort_hand(g, 1);
    EXPECT_EQ(g.hand(1, 1), 2);
    EXPECT_EQ(g.hand(1, 2), 13);
    for (int s = 3; s <= 7; ++s) EXPECT_EQ(g.hand(1, s), 0);
}

}  // namespace
}  // namespace kavalo
