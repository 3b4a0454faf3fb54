/*
 * Pins down the card numbering 1 to 52, thirteen per suit, that the conversions and the sort rely
 * on. Results come back partly through the GameState: CARD_CNV returns the rank and leaves the
 * suit in card_suit, MARK_CNV fills other_suit, and SORT reorders one player's slots 1 to 7 in
 * place.
 */
#include "model/cards.h"

#include <gtest/gtest.h>

namespace kavalo {
namespace {

TEST(Cards, CardCnvGivesRankAndSuitAndKeepsSuitOnBadInput) {
    GameState g;
    EXPECT_EQ(CARD_CNV(g, 14), 1);
    EXPECT_EQ(g.card_suit, 2);
    EXPECT_EQ(CARD_CNV(g, 52), 13);
    EXPECT_EQ(g.card_suit, 4);
    EXPECT_EQ(CARD_CNV(g, 0), 0);
    EXPECT_EQ(g.card_suit, 4);
}

TEST(Cards, MarkCnvGivesOtherSuitsInAscendingOrder) {
    struct Case {
        int card, a, b, c;
    } cases[] = {{1, 14, 27, 40}, {39, 13, 26, 52}, {46, 7, 20, 33}, {20, 7, 33, 46}};
    for (const auto& k : cases) {
        GameState g;
        MARK_CNV(g, k.card);
        EXPECT_EQ(g.other_suit(1), k.a) << k.card;
        EXPECT_EQ(g.other_suit(2), k.b) << k.card;
        EXPECT_EQ(g.other_suit(3), k.c) << k.card;
    }
}

TEST(Cards, SortMakesOnePassPerGap) {
    GameState g;
    const int ranks[7] = {5, 1, 2, 6, 7, 3, 4};
    for (int s = 1; s <= 7; ++s) g.hand(2, s) = ranks[s - 1] + 13 * (s % 4);
    g.hand(2, 8) = 52;
    SORT(g, 2);
    // Ranks 5 and 4 stay reversed, so a complete sort would fail here.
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
    SORT(g, 1);
    // An empty slot sorts behind even a 13.
    EXPECT_EQ(g.hand(1, 1), 2);
    EXPECT_EQ(g.hand(1, 2), 13);
    for (int s = 3; s <= 7; ++s) EXPECT_EQ(g.hand(1, s), 0);
}

}  // namespace
}  // namespace kavalo
