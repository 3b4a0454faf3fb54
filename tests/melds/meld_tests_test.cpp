#include "melds/meld_tests.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/cards.h"

namespace kavalo {
namespace {

using test::C;
using test::set_hand;

// Four pairs of different ranks once a 13 is added: ranks 2, 2, 5, 5, 9, 9, 13.
void tietoi_hand(GameState& g, int32_t p) {
    // The pairs use mixed suits because only the rank matters to the check. Slot 7 holds the
    // single 13, so the hand waits for exactly one rank.
    set_hand(g, p, {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(9, 2), C(13, 3)});
}

// ---------------------------------------------------------------------------------------------
// ﾁｰﾄｲﾂ: goes_out_with_pairs, pairs_caller

TEST(GoesOutWithPairs, SucceedsExactlyForFourPairsOfDifferentRanks) {
    struct Case {
        const char* name;
        std::vector<int32_t> hand;  // slots 1-7
        int32_t offered;
        bool want;
    } cases[] = {
        {"2 2 5 5 9 9 13 + 13",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(13, 1),
         true},
        {"2 2 5 5 9 9 13 + third 9",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(9, 4),
         false},
        {"four of a kind is not two pairs",
         {C(5, 1), C(5, 2), C(5, 3), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(13, 1),
         false},
        {"pairs scattered over the slots",
         {C(13, 3), C(9, 1), C(2, 1), C(5, 2), C(2, 3), C(9, 2), C(5, 4)},
         C(13, 2),
         true},
        {"offered rank not in hand",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(4, 1),
         false},
        {"offered rank already a pair in hand",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(2, 2),
         false},
        {"three of a kind in hand",
         {C(2, 1), C(2, 3), C(2, 4), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(13, 1),
         false},
        {"a single left over",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(10, 2), C(13, 3)},
         C(13, 1),
         false},
    };
    for (const auto& k : cases) {
        GameState g;
        g.turn = 3;
        set_hand(g, 3, {});
        for (int s = 1; s <= 7; ++s) g.hand(3, s) = k.hand[static_cast<size_t>(s - 1)];
        g.hand_count(3) = 7;
        EXPECT_EQ(goes_out_with_pairs(g, 3, k.offered), k.want) << k.name;
    }
}

TEST(GoesOutWithPairs, OnlySlotsOneToSevenAreRead) {
    GameState g;
    tietoi_hand(g, 2);
    g.hand(2, 8) = C(13, 1);  // the turn card is passed as the card, not read from the hand
    EXPECT_TRUE(goes_out_with_pairs(g, 2, C(13, 1)));
    g.hand(2, 8) = C(13, 2);  // a second king there would spoil the pair if it were read
    EXPECT_TRUE(goes_out_with_pairs(g, 2, C(13, 1)));
    g.hand(2, 7) = C(12, 3);
    EXPECT_FALSE(goes_out_with_pairs(g, 2, C(13, 1)));
}

TEST(PairsCaller, OfferedDiscardGoesToNearestCandidateWithSevenCards) {
    // Player 1 discarded; the search begins at player 2. (Everybody holds the same cards:
    // not a real deal, but it lets several candidates qualify at once.)
    GameState g;
    for (int p = 1; p <= 4; ++p) tietoi_hand(g, p);
    g.hand_count(2) = 6;  // slots 1-7 still hold a winning hand, but 6 cards are never enough
    EXPECT_EQ(pairs_caller(g, 2, C(13, 1)), 3);  // 3 and 4 both qualify: the nearer one calls
    EXPECT_FALSE(goes_out_with_pairs(g, 2, C(13, 1)));

    // The discarder is never examined even when nobody else qualifies.
    GameState h;
    for (int p = 1; p <= 4; ++p) tietoi_hand(h, p);
    h.hand_count(2) = 6;
    h.hand_count(3) = 6;
    h.hand_count(4) = 5;
    EXPECT_EQ(pairs_caller(h, 2, C(13, 1)), 0);

    // 1 follows 4: player 3 discarded, candidates 4, 1, 2.
    GameState w;
    for (int p = 1; p <= 4; ++p) tietoi_hand(w, p);
    w.hand_count(4) = 6;
    EXPECT_EQ(pairs_caller(w, 4, C(13, 1)), 1);
}

// The slots of a meld found, as a list (empty when none).
std::vector<int32_t> slots_of(const MeldSlots& m) {
    return std::vector<int32_t>(m.slot.begin(), m.slot.begin() + m.n);
}
using V = std::vector<int32_t>;

// ---------------------------------------------------------------------------------------------
// ｶﾝ: find_kan, find_kan_call

TEST(FindKanCall, FindsTheLastCandidateWithItsSlots) {
    // Player 2 discarded the 9 of suit 1; turn is 3; 1 follows 4.
    GameState g;
    set_hand(g, 2, {C(6, 1), C(1, 1), C(2, 1), C(3, 1)});
    set_hand(g, 3, {C(1, 2), C(2, 2), C(3, 2), C(4, 2), C(5, 2)});
    set_hand(g, 4, {C(1, 3), C(2, 3), C(3, 3), C(4, 3), C(5, 3)});
    set_hand(g, 1, {C(1, 4), C(9, 4), C(2, 4), C(9, 2), C(3, 4), C(4, 4), C(9, 3)});
    const CallFound k = find_kan_call(g, 3, C(9, 1));
    EXPECT_EQ(k.seat, 1);
    EXPECT_EQ(slots_of(k.meld), (V{8, 2, 4, 7}));
}

TEST(FindKanCall, DiscarderNeverExaminedAndNearerCandidateWins) {
    GameState g;  // player 2 discarded
    set_hand(g, 2, {C(9, 2), C(9, 3), C(9, 4), C(1, 1)});
    set_hand(g, 3, {C(1, 2), C(2, 2), C(3, 2), C(4, 2)});
    set_hand(g, 4, {C(1, 3), C(2, 3), C(3, 3), C(4, 3)});
    set_hand(g, 1, {C(1, 4), C(2, 4), C(3, 4), C(4, 4)});
    EXPECT_EQ(find_kan_call(g, 3, C(9, 1)).seat, 0);
    EXPECT_FALSE(find_kan_call(g, 3, C(9, 1)).meld);

    // Not a real deal (the cards are held twice), but it shows the order: 4 before 1.
    set_hand(g, 4, {C(9, 4), C(2, 3), C(9, 3), C(9, 2)});
    set_hand(g, 1, {C(9, 2), C(9, 3), C(9, 4), C(4, 4)});
    const CallFound k = find_kan_call(g, 3, C(9, 1));
    EXPECT_EQ(k.seat, 4);
    EXPECT_EQ(slots_of(k.meld), (V{8, 1, 3, 4}));
}

TEST(FindKan, OwnHandUsesTheTurnCardSlot) {
    GameState g;
    set_hand(g, 4, {C(11, 2), C(3, 1), C(11, 4), C(5, 4), C(11, 1), C(6, 2), C(8, 3)});
    g.hand(4, 8) = C(11, 3);  // the drawn card is the reference
    EXPECT_EQ(slots_of(find_kan(g, 4, g.hand(4, 8), 8)), (V{8, 1, 3, 5}));

    // Reference in slot 3, the fourth 11 drawn into slot 8.
    EXPECT_EQ(slots_of(find_kan(g, 4, g.hand(4, 3), 3)), (V{3, 1, 5, 8}));
    // Another seat holds none of them.
    EXPECT_FALSE(find_kan(g, 3, g.hand(4, 3), 3));
}

// ---------------------------------------------------------------------------------------------
// ﾎﾟﾝ: find_pon, find_pon_call, is_pon

TEST(FindPon, TwoCardsGiveOneWayThreeGiveTwoWithTheFirstTwoSlots) {
    struct Case {
        const char* name;
        std::vector<int32_t> hand;  // slots 1-8
        int32_t want, slot2, slot3;
    } cases[] = {
        {"two of the rank", {C(1, 1), C(4, 2), C(6, 3), C(4, 4), C(8, 1), 0, 0, 0}, 1, 2, 4},
        {"three of the rank", {C(4, 3), C(1, 1), C(4, 2), C(6, 3), C(4, 4), 0, 0, 0}, 2, 1, 3},
        {"third one is the turn card",
         {C(4, 3), C(1, 1), C(4, 2), C(6, 3), C(3, 4), 0, 0, C(4, 4)},
         2,
         1,
         3},
        {"only one", {C(4, 3), C(1, 1), C(5, 2), C(6, 3), C(3, 4), 0, 0, 0}, 0, 0, 0},
    };
    for (const auto& k : cases) {
        GameState g;
        set_hand(g, 2, {});
        for (int s = 1; s <= 8; ++s) g.hand(2, s) = k.hand[static_cast<size_t>(s - 1)];
        g.hand_count(2) = 5;
        const MeldSlots got = find_pon(g, 2, C(4, 1), 8);
        EXPECT_EQ(got.ways, k.want) << k.name;
        if (k.want == 0) {
            EXPECT_FALSE(got) << k.name;
            continue;
        }
        EXPECT_EQ(slots_of(got), (V{8, k.slot2, k.slot3})) << k.name;
    }
}

TEST(FindPonCall, OfferedDiscardSkipsTheDiscarderAndWrapsAfterFour) {
    // Player 3 discarded the 12 of suit 2; candidates 4, 1, 2.
    GameState g;
    set_hand(g, 3, {C(5, 3), C(6, 3), C(7, 3)});
    set_hand(g, 4, {C(12, 4), C(2, 1), C(3, 1)});
    set_hand(g, 1, {C(5, 1), C(6, 1), C(7, 1)});
    set_hand(g, 2, {C(5, 2), C(12, 1), C(6, 2), C(12, 3)});
    const CallFound k = find_pon_call(g, 4, C(12, 2));
    EXPECT_EQ(k.seat, 2);
    EXPECT_EQ(k.meld.ways, 1);
    EXPECT_EQ(slots_of(k.meld), (V{8, 2, 4}));

    // The discarder's pair is never looked at; single cards of the rank in two other hands
    // are no ﾎﾟﾝ for anybody.
    GameState h;
    set_hand(h, 3, {C(12, 1), C(12, 3), C(1, 1)});
    set_hand(h, 4, {C(12, 4), C(2, 1), C(3, 1)});
    set_hand(h, 1, {C(5, 1), C(6, 1), C(7, 1)});
    set_hand(h, 2, {C(5, 2), C(6, 2), C(7, 2)});
    EXPECT_EQ(find_pon_call(h, 4, C(12, 2)).seat, 0);
}

TEST(IsPon, ThreeCardsOfOneRankInAnyOrder) {
    EXPECT_TRUE(is_pon(C(10, 1), C(10, 2), C(10, 4)));
    EXPECT_TRUE(is_pon(C(10, 4), C(10, 1), C(10, 2)));
    EXPECT_FALSE(is_pon(C(10, 2), C(10, 4), C(8, 1)));
    EXPECT_FALSE(is_pon(C(3, 1), C(10, 4), C(10, 1)));
    EXPECT_FALSE(is_pon(0, C(10, 4), C(10, 1)));
}

// ---------------------------------------------------------------------------------------------
// ﾁｰ: find_chi, chi_ways, is_chi

TEST(FindChi, CountsCompleteShapesAndNamesTheLowestShape) {
    struct Case {
        const char* name;
        std::vector<int32_t> hand;  // slots 1-8
        int32_t hand_count;
        int32_t offered, slot1;
        int32_t want;
        int32_t slot2, slot3;
    } cases[] = {
        // 8 before 7 in the hand: the slots are in slot order, not rank order.
        {"4 5 7 8 + 6",
         {C(8, 2), C(4, 2), C(7, 2), C(5, 2), C(1, 1), 0, 0, 0},
         5,
         C(6, 2),
         8,
         3,
         1,
         3},
        {"ace with king and queen: no wrap",
         {C(13, 3), C(12, 3), C(5, 1), 0, 0, 0, 0, 0},
         3,
         C(1, 3),
         8,
         0,
         0,
         0},
        {"king with ace and 2: no wrap",
         {C(1, 3), C(2, 3), C(5, 1), 0, 0, 0, 0, 0},
         3,
         C(13, 3),
         8,
         0,
         0,
         0},
        {"king of suit 1 does not reach the ace of suit 2",
         {C(1, 2), C(2, 2), C(5, 1), 0, 0, 0, 0, 0},
         3,
         C(13, 1),
         8,
         0,
         0,
         0},
        {"ace of suit 2 does not reach the king of suit 1",
         {C(13, 1), C(12, 1), C(5, 1), 0, 0, 0, 0, 0},
         3,
         C(1, 2),
         8,
         0,
         0,
         0},
        {"king with queen and jack",
         {C(5, 1), C(11, 4), C(12, 4), 0, 0, 0, 0, 0},
         3,
         C(13, 4),
         8,
         1,
         2,
         3},
        {"2: 1-2-3 before 2-3-4",
         {C(4, 1), C(3, 1), C(9, 2), C(1, 1), 0, 0, 0, 0},
         4,
         C(2, 1),
         8,
         2,
         2,
         4},
        {"2: only 2-3-4", {C(4, 1), C(3, 1), C(9, 2), 0, 0, 0, 0, 0}, 3, C(2, 1), 8, 1, 1, 2},
        {"12: 11-12-13 before 10-11-12",
         {C(10, 3), C(11, 3), C(13, 3), 0, 0, 0, 0, 0},
         3,
         C(12, 3),
         8,
         2,
         2,
         3},
        {"own card in slot 2, middle shape using the turn card",
         {C(1, 1), C(6, 4), C(2, 2), C(9, 3), C(7, 4), 0, 0, C(5, 4)},
         5,
         C(6, 4),
         2,
         1,
         5,
         8},
        {"other suit does not count",
         {C(7, 1), C(8, 1), C(5, 1), 0, 0, 0, 0, 0},
         3,
         C(6, 2),
         8,
         0,
         0,
         0},
        {"hand_count 2 with the run in hand",
         {C(7, 1), C(8, 1), C(5, 1), 0, 0, 0, 0, 0},
         2,
         C(6, 1),
         8,
         0,
         0,
         0},
    };
    for (const auto& k : cases) {
        GameState g;
        set_hand(g, 3, {});
        for (int s = 1; s <= 8; ++s) g.hand(3, s) = k.hand[static_cast<size_t>(s - 1)];
        g.hand_count(3) = k.hand_count;
        const MeldSlots got = find_chi(g, 3, k.offered, k.slot1);
        EXPECT_EQ(got.ways, k.want) << k.name;
        int32_t pairs[3][2] = {};
        const int ways = chi_ways(g, 3, k.offered, pairs);  // the hand size aside
        if (k.hand_count >= 3) {
            EXPECT_EQ(ways, k.want) << k.name;
        }
        if (k.want == 0) {
            EXPECT_FALSE(got) << k.name;
            continue;
        }
        EXPECT_EQ(slots_of(got), (V{k.slot1, k.slot2, k.slot3})) << k.name;
        EXPECT_EQ((V{pairs[0][0], pairs[0][1]}), (V{k.slot2, k.slot3})) << k.name;
    }
}

TEST(FindChi, ExaminesOnlyTheSeatAsked) {
    GameState g;
    set_hand(g, 2, {C(1, 1), C(2, 1), C(3, 1)});
    set_hand(g, 3, {C(5, 2), C(7, 2), C(9, 2)});
    EXPECT_FALSE(find_chi(g, 2, C(6, 2), 8));
    EXPECT_TRUE(find_chi(g, 3, C(6, 2), 8));
}

TEST(IsChi, AcceptsARunInAnyOrderAndRejectsOthers) {
    GameState g;
    // slots: 1 = 5, 2 = 6, 3 = 7 (suit 3); 4 = 3; 5 = 7 of suit 1; 6-7 = ace, 2, 8 = 3 of suit 2
    set_hand(g, 1, {C(5, 3), C(6, 3), C(7, 3), C(3, 3), C(7, 1), C(1, 2), C(2, 2)});
    g.hand(1, 8) = C(3, 2);
    const int runs[][3] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}, {3, 2, 1}, {1, 3, 2},
                           {2, 1, 3}, {6, 7, 8}, {8, 6, 7}, {7, 8, 6}};
    for (const auto& r : runs) {
        SCOPED_TRACE(std::to_string(r[0]) + "," + std::to_string(r[1]) + "," +
                     std::to_string(r[2]));
        EXPECT_TRUE(is_chi(g.hand(1, r[0]), g.hand(1, r[1]), g.hand(1, r[2])));
    }
    const int not_runs[][3] = {{4, 1, 3}, {1, 2, 5}, {5, 1, 2}, {7, 8, 4}, {2, 6, 7}};
    for (const auto& r : not_runs) {
        SCOPED_TRACE(std::to_string(r[0]) + "," + std::to_string(r[1]) + "," +
                     std::to_string(r[2]));
        EXPECT_FALSE(is_chi(g.hand(1, r[0]), g.hand(1, r[1]), g.hand(1, r[2])));
    }
}

TEST(IsChi, RunsAtTheEndsOfASuitAndNoWrap) {
    EXPECT_TRUE(is_chi(C(13, 4), C(11, 4), C(12, 4)));  // K J Q
    EXPECT_TRUE(is_chi(C(12, 4), C(13, 4), C(11, 4)));  // Q K J
    EXPECT_FALSE(is_chi(C(12, 4), C(13, 4), C(1, 4)));  // Q K A
    EXPECT_FALSE(is_chi(C(1, 4), C(13, 4), C(2, 4)));   // A K 2
    EXPECT_FALSE(is_chi(C(13, 1), C(1, 1), C(2, 1)));   // K A 2
    EXPECT_FALSE(is_chi(C(13, 1), C(1, 2), C(2, 2)));   // K of one suit, A 2 of the next
}

// ---------------------------------------------------------------------------------------------
// 7s: find_sevens

TEST(FindSevens, ListsSlotsOfSevensWhileACardCanBeSpared) {
    GameState g;
    set_hand(g, 4, {C(1, 1), C(2, 1), C(7, 3), C(9, 1)});
    g.hand(4, 8) = C(7, 2);
    EXPECT_EQ(slots_of(find_sevens(g, 4)), (V{3, 8}));

    g.hand_count(4) = 0;  // the held 7s must stay for the discard
    EXPECT_FALSE(find_sevens(g, 4));

    set_hand(g, 4, {C(1, 1), C(6, 2), C(8, 3)});
    EXPECT_FALSE(find_sevens(g, 4));

    set_hand(g, 4, {C(7, 4), C(7, 1), C(5, 1), C(7, 3), C(7, 2)});
    EXPECT_EQ(slots_of(find_sevens(g, 4)), (V{1, 2, 4, 5}));
}

// ---------------------------------------------------------------------------------------------
// Lay-off: lay_off_kind

TEST(LayOffKind, GroupRunOrBoth) {
    struct Case {
        const char* name;
        int32_t card;
        std::vector<int32_t> runs;  // cards with run_card = 1
        std::vector<int32_t> groups;
        int32_t want;
    } cases[] = {
        {"6 next to a run 7", C(6, 2), {C(7, 2)}, {}, 6},
        {"6 next to a run 5", C(6, 2), {C(5, 2)}, {}, 6},
        {"6 onto a group and a run", C(6, 2), {C(7, 2)}, {3, 6}, 7},
        {"6 onto a group", C(6, 2), {}, {1, 2, 3, 4, 5, 8, 9, 6}, 5},
        {"6 next to a 7 of another suit", C(6, 2), {C(7, 1), C(7, 3)}, {}, 0},
        {"ace next to its 2", C(1, 3), {C(2, 3)}, {}, 6},
        {"king next to its queen", C(13, 3), {C(12, 3)}, {}, 6},
        {"ace with only its king on the table", C(1, 3), {C(13, 3)}, {}, 0},
        {"king with only its ace on the table", C(13, 3), {C(1, 3)}, {}, 0},
        {"ace of suit 2 beside the king of suit 1", C(1, 2), {C(13, 1)}, {}, 0},
        {"king of suit 1 beside the ace of suit 2", C(13, 1), {C(1, 2)}, {}, 0},
        {"nothing on the table", C(6, 2), {}, {}, 0},
    };
    for (const auto& k : cases) {
        GameState g;
        set_hand(g, 3, {C(9, 4), C(10, 4), k.card});
        for (const int32_t c : k.runs) g.run_card(c) = 1;
        int i = 1;
        for (const int32_t r : k.groups) g.group_rank(i++) = r;
        EXPECT_EQ(lay_off_kind(g, 3, 3), k.want) << k.name;
        EXPECT_EQ(extends_run(g, k.card), k.want == 6 || k.want == 7) << k.name;
        EXPECT_EQ(fits_group(g, k.card), k.want == 5 || k.want == 7) << k.name;
    }
}

TEST(LayOffKind, EmptySlotAndEmptyHand) {
    GameState g;
    set_hand(g, 2, {C(6, 1), C(8, 1)});
    g.run_card(C(7, 1)) = 1;
    EXPECT_EQ(lay_off_kind(g, 2, 8), 0);  // no turn card
    EXPECT_EQ(lay_off_kind(g, 2, 0), 0);
    EXPECT_EQ(lay_off_kind(g, 2, 9), 0);

    g.hand_count(2) = 0;  // the last card is the discard
    EXPECT_EQ(lay_off_kind(g, 2, 1), 0);
    g.hand_count(2) = 1;
    EXPECT_EQ(lay_off_kind(g, 2, 1), 6);
}

// ---------------------------------------------------------------------------------------------
// Shared rules: hand-size minimums; the tests read nothing but the seat they are asked about

// A hand in which every test finds its meld, for seat p.
void meld_rich_hand(GameState& g, int32_t p) {
    // 9 9 9 (with 9 of suit 1 as the reference), 5 6 of suit 2, 7 of suit 3 (next to the 8 of
    // suit 3 in a run), 8 of suit 2, and the 4 of suit 2 as the turn card.
    set_hand(g, p, {C(9, 2), C(9, 3), C(9, 4), C(5, 2), C(6, 2), C(7, 3), C(8, 2)});
    // This 4 completes 4, 5, 6 with slots 4 and 5, the run that TIE_CHK2 is given below.
    g.hand(p, 8) = C(4, 2);
    // With this 8 on the table, the 7 of suit 3 in slot 6 can extend a run.
    g.run_card(C(8, 3)) = 1;
}

TEST(MeldTests, HandSizeMinimums) {
    struct Case {
        const char* name;
        int32_t min, max;
        std::function<bool(GameState&)> call;
    } cases[] = {
        {"goes_out_with_pairs", 7, 7,
         [](GameState& g) {
             const int32_t n = g.hand_count(1);
             tietoi_hand(g, 1);
             g.hand_count(1) = n;
             return goes_out_with_pairs(g, 1, C(13, 1));
         }},
        {"find_kan", 4, 8, [](GameState& g) { return bool(find_kan(g, 1, C(9, 1), 8)); }},
        {"find_pon", 3, 8, [](GameState& g) { return bool(find_pon(g, 1, C(9, 1), 8)); }},
        {"find_chi", 3, 8, [](GameState& g) { return bool(find_chi(g, 1, C(7, 2), 8)); }},
        {"find_sevens", 1, 8, [](GameState& g) { return bool(find_sevens(g, 1)); }},
        {"lay_off_kind", 1, 8, [](GameState& g) { return lay_off_kind(g, 1, 6) != 0; }},
    };
    for (const auto& k : cases) {
        for (int32_t n = 0; n <= 8; ++n) {
            GameState g;
            meld_rich_hand(g, 1);
            g.hand_count(1) = n;
            EXPECT_EQ(k.call(g), n >= k.min && n <= k.max) << k.name << " hand_count " << n;
        }
    }
}

TEST(MeldTests, OnlyTheSeatAskedAboutIsRead) {
    // Seat 1 holds the rich hand; the same questions asked of seat 3 (an empty hand but for
    // its count) find nothing, and the turn plays no part.
    GameState g;
    meld_rich_hand(g, 1);
    g.hand_count(3) = 7;
    g.turn = 3;
    EXPECT_TRUE(find_kan(g, 1, C(9, 1), 8));
    EXPECT_FALSE(find_kan(g, 3, C(9, 1), 8));
    EXPECT_TRUE(find_pon(g, 1, C(9, 1), 8));
    EXPECT_FALSE(find_pon(g, 3, C(9, 1), 8));
    EXPECT_TRUE(find_chi(g, 1, C(7, 2), 8));
    EXPECT_FALSE(find_chi(g, 3, C(7, 2), 8));
    EXPECT_TRUE(find_sevens(g, 1));
    EXPECT_FALSE(find_sevens(g, 3));
    EXPECT_NE(lay_off_kind(g, 1, 6), 0);
    EXPECT_EQ(lay_off_kind(g, 3, 6), 0);
    EXPECT_EQ(g.turn, 3);
}

}  // namespace
}  // namespace kavalo
