/*
 * Runs the meld checks on hands written straight into a GameState and compares both the return
 * value and the slot lists they leave there. With kbn 1 the three call checks start at g.turn,
 * wrap from 4 to 1, stop before the discarder and leave g.turn on the player who can meld; with
 * kbn 2 or 0 they look at g.turn alone. In both cases they first copy the turn to g.saved_turn,
 * which the other checks leave alone. Hand size is taken from hand_count and not from the filled
 * slots, so many cases set the two apart.
 */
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
// TIETOI_CHK

TEST(TietoiChk, SucceedsExactlyForFourPairsOfDifferentRanks) {
    struct Case {
        const char* name;
        std::vector<int32_t> hand;  // slots 1-7
        int32_t offered;
        int32_t want;
    } cases[] = {
        {"2 2 5 5 9 9 13 + 13",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(13, 1),
         1},
        {"2 2 5 5 9 9 13 + third 9",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(9, 4),
         0},
        {"four of a kind is not two pairs",
         {C(5, 1), C(5, 2), C(5, 3), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(13, 1),
         0},
        {"pairs scattered over the slots",
         {C(13, 3), C(9, 1), C(2, 1), C(5, 2), C(2, 3), C(9, 2), C(5, 4)},
         C(13, 2),
         1},
        {"offered rank not in hand",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(4, 1),
         0},
        {"offered rank already a pair in hand",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(2, 2),
         0},
        {"three of a kind in hand",
         {C(2, 1), C(2, 3), C(2, 4), C(5, 4), C(9, 1), C(9, 2), C(13, 3)},
         C(13, 1),
         0},
        {"a single left over",
         {C(2, 1), C(2, 3), C(5, 2), C(5, 4), C(9, 1), C(10, 2), C(13, 3)},
         C(13, 1),
         0},
    };
    for (const auto& k : cases) {
        GameState g;
        g.turn = 3;
        set_hand(g, 3, {});
        for (int s = 1; s <= 7; ++s) g.hand(3, s) = k.hand[static_cast<size_t>(s - 1)];
        // The count is set apart from the slots because the check trusts hand_count: with any
        // other value than 7 even a row with four pairs would give 0.
        g.hand_count(3) = 7;
        EXPECT_EQ(TIETOI_CHK(g, 2, k.offered), k.want) << k.name;
        // With kbn 2 the turn must not move, whether the pairs are found or not.
        EXPECT_EQ(g.turn, 3) << k.name;
        EXPECT_EQ(g.saved_turn, 3) << k.name;
    }
}

TEST(TietoiChk, OnlySlotsOneToSevenAreRead) {
    GameState g;
    g.turn = 2;
    tietoi_hand(g, 2);
    g.hand(2, 8) = C(13, 1);  // the turn card is passed as cd_no, not read from the hand
    EXPECT_EQ(TIETOI_CHK(g, 2, C(13, 1)), 1);
    g.hand(2, 8) = C(13, 2);  // a second king there would spoil the pair if it were read
    EXPECT_EQ(TIETOI_CHK(g, 2, C(13, 1)), 1);
    // Slot 7 is the last one read. With a 12 there the offered 13 has no partner, and the 13 still
    // lying in slot 8 must not stand in for it.
    g.hand(2, 7) = C(12, 3);
    EXPECT_EQ(TIETOI_CHK(g, 2, C(13, 1)), 0);
}

TEST(TietoiChk, OfferedDiscardGoesToNearestCandidateWithSevenCards) {
    // Player 1 discarded; turn already points at player 2. (Everybody holds the same cards:
    // not a real deal, but it lets several candidates qualify at once.)
    GameState g;
    for (int p = 1; p <= 4; ++p) tietoi_hand(g, p);
    g.turn = 2;
    g.hand_count(2) = 6;  // slots 1-7 still hold a winning hand, but 6 cards are never enough
    EXPECT_EQ(TIETOI_CHK(g, 1, C(13, 1)), 1);
    EXPECT_EQ(g.turn, 3);  // 3 and 4 both qualify: the nearer one calls
    // saved_turn keeps the value from before the search, so the old turn is still known after turn
    // has moved on to the calling player.
    EXPECT_EQ(g.saved_turn, 2);

    // The discarder is never examined even when nobody else qualifies.
    GameState h;
    for (int p = 1; p <= 4; ++p) tietoi_hand(h, p);
    h.turn = 2;
    // Counts 6, 6 and 5 rule out players 2, 3 and 4. Player 1 still has seven cards and a fitting
    // hand, so a result of 1 could only come from examining the discarder.
    h.hand_count(2) = 6;
    h.hand_count(3) = 6;
    h.hand_count(4) = 5;
    EXPECT_EQ(TIETOI_CHK(h, 1, C(13, 1)), 0);
    EXPECT_EQ(h.turn, 2);

    // 1 follows 4: player 3 discarded, candidates 4, 1, 2.
    GameState w;
    for (int p = 1; p <= 4; ++p) tietoi_hand(w, p);
    w.turn = 4;
    // Player 4 is passed over for holding six cards, which forces the step from 4 to 1.
    w.hand_count(4) = 6;
    EXPECT_EQ(TIETOI_CHK(w, 1, C(13, 1)), 1);
    EXPECT_EQ(w.turn, 1);
}

TEST(TietoiChk, OtherKbnExaminesTheCurrentPlayerOnly) {
    GameState g;
    for (int p = 1; p <= 4; ++p) tietoi_hand(g, p);
    g.turn = 2;
    g.hand_count(2) = 6;
    // Players 3 and 4 hold seven fitting cards, so a 1 here would mean that the search had gone
    // past the current player.
    EXPECT_EQ(TIETOI_CHK(g, 2, C(13, 1)), 0);
    EXPECT_EQ(g.turn, 2);
}

// ---------------------------------------------------------------------------------------------
// KAN_CHK

TEST(KanChk, FindsTheLastCandidateAndFillsKanSlot) {
    // Player 2 discarded the 9 of suit 1; turn is 3; 1 follows 4.
    GameState g;
    set_hand(g, 2, {C(6, 1), C(1, 1), C(2, 1), C(3, 1)});
    set_hand(g, 3, {C(1, 2), C(2, 2), C(3, 2), C(4, 2), C(5, 2)});
    set_hand(g, 4, {C(1, 3), C(2, 3), C(3, 3), C(4, 3), C(5, 3)});
    // The other 9s lie in slots 2, 4 and 7 with suits 4, 2 and 3. The list expected below is
    // therefore in slot order, not in suit order.
    set_hand(g, 1, {C(1, 4), C(9, 4), C(2, 4), C(9, 2), C(3, 4), C(4, 4), C(9, 3)});
    g.turn = 3;
    // The last argument is the slot the reference card counts as. It comes back unchanged as
    // kan_slot(1), ahead of the three slots found in the hand.
    EXPECT_EQ(KAN_CHK(g, 1, C(9, 1), 8), 1);
    EXPECT_EQ(g.turn, 1);
    EXPECT_EQ(g.saved_turn, 3);
    EXPECT_EQ(g.kan_slot(1), 8);
    EXPECT_EQ(g.kan_slot(2), 2);
    EXPECT_EQ(g.kan_slot(3), 4);
    EXPECT_EQ(g.kan_slot(4), 7);
}

TEST(KanChk, DiscarderNeverExaminedAndNearerCandidateWins) {
    GameState g;
    g.turn = 3;  // player 2 discarded
    // The discarder holds all three missing 9s, yet the first call must fail.
    set_hand(g, 2, {C(9, 2), C(9, 3), C(9, 4), C(1, 1)});
    set_hand(g, 3, {C(1, 2), C(2, 2), C(3, 2), C(4, 2)});
    set_hand(g, 4, {C(1, 3), C(2, 3), C(3, 3), C(4, 3)});
    set_hand(g, 1, {C(1, 4), C(2, 4), C(3, 4), C(4, 4)});
    EXPECT_EQ(KAN_CHK(g, 1, C(9, 1), 8), 0);
    EXPECT_EQ(g.turn, 3);

    // Not a real deal (the cards are held twice), but it shows the order: 4 before 1.
    set_hand(g, 4, {C(9, 4), C(2, 3), C(9, 3), C(9, 2)});
    set_hand(g, 1, {C(9, 2), C(9, 3), C(9, 4), C(4, 4)});
    // From turn 3 the search meets player 4 before player 1. The slots show whose hand was used:
    // player 4 gives 1, 3, 4, while player 1 would have given 1, 2, 3.
    EXPECT_EQ(KAN_CHK(g, 1, C(9, 1), 8), 1);
    EXPECT_EQ(g.turn, 4);
    EXPECT_EQ(g.kan_slot(2), 1);
    EXPECT_EQ(g.kan_slot(3), 3);
    EXPECT_EQ(g.kan_slot(4), 4);
}

TEST(KanChk, OwnHandUsesTheTurnCardSlot) {
    GameState g;
    g.turn = 4;
    set_hand(g, 4, {C(11, 2), C(3, 1), C(11, 4), C(5, 4), C(11, 1), C(6, 2), C(8, 3)});
    // Slot 8 is filled directly, after set_hand, because the drawn card is held apart from the
    // seven in slots 1 to 7.
    g.hand(4, 8) = C(11, 3);  // the drawn card is the reference
    EXPECT_EQ(KAN_CHK(g, 2, g.hand(4, 8), 8), 1);
    EXPECT_EQ(g.kan_slot(1), 8);
    EXPECT_EQ(g.kan_slot(2), 1);
    EXPECT_EQ(g.kan_slot(3), 3);
    EXPECT_EQ(g.kan_slot(4), 5);
    EXPECT_EQ(g.turn, 4);

    // Reference in slot 3, the fourth 11 drawn into slot 8.
    EXPECT_EQ(KAN_CHK(g, 2, g.hand(4, 3), 3), 1);
    // The reference is named once, as the first entry, and is left out of the search. The
    // remaining 11s are then in slots 1, 5 and 8, so this time slot 8 is an ordinary find.
    EXPECT_EQ(g.kan_slot(1), 3);
    EXPECT_EQ(g.kan_slot(2), 1);
    EXPECT_EQ(g.kan_slot(3), 5);
    EXPECT_EQ(g.kan_slot(4), 8);
}

// ---------------------------------------------------------------------------------------------
// PON_CHK and PON_CHK2

TEST(PonChk, TwoCardsGiveOneThreeGiveTwoWithTheFirstTwoSlots) {
    struct Case {
        const char* name;
        std::vector<int32_t> hand;  // slots 1-8
        // want is 1 when two cards of the rank are held and 2 when three are; slot2 and slot3 are
        // the first two of them in slot order.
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
        g.turn = 2;
        set_hand(g, 2, {});
        // All eight slots are written directly, so that 0 marks an empty one and slot 8 can hold a
        // turn card while hand_count stays at 5.
        for (int s = 1; s <= 8; ++s) g.hand(2, s) = k.hand[static_cast<size_t>(s - 1)];
        g.hand_count(2) = 5;
        // With the rank in slots 1, 3 and 5 the result is 2, but pon_slot has room for the
        // reference and two more, so slot 5 appears nowhere in it.
        const int32_t got = PON_CHK(g, 2, C(4, 1), 8);
        EXPECT_EQ(got, k.want) << k.name;
        // After a failure pon_slot is not compared; the zeros in that row are only fillers.
        if (got == 0) continue;
        EXPECT_EQ(g.pon_slot(1), 8) << k.name;
        EXPECT_EQ(g.pon_slot(2), k.slot2) << k.name;
        EXPECT_EQ(g.pon_slot(3), k.slot3) << k.name;
    }
}

TEST(PonChk, OfferedDiscardSkipsTheDiscarderAndWrapsAfterFour) {
    // Player 3 discarded the 12 of suit 2; turn is 4; candidates 4, 1, 2.
    GameState g;
    g.turn = 4;
    set_hand(g, 3, {C(5, 3), C(6, 3), C(7, 3)});
    set_hand(g, 4, {C(12, 4), C(2, 1), C(3, 1)});
    set_hand(g, 1, {C(5, 1), C(6, 1), C(7, 1)});
    set_hand(g, 2, {C(5, 2), C(12, 1), C(6, 2), C(12, 3)});
    EXPECT_EQ(PON_CHK(g, 1, C(12, 2), 8), 1);
    // Player 4 has a single 12 and player 1 none, so the search passes both and wraps before it
    // stops at player 2. Both matching cards must be in the same hand.
    EXPECT_EQ(g.turn, 2);
    EXPECT_EQ(g.saved_turn, 4);
    EXPECT_EQ(g.pon_slot(1), 8);
    EXPECT_EQ(g.pon_slot(2), 2);
    EXPECT_EQ(g.pon_slot(3), 4);

    // The discarder's pair is never looked at; single cards of the rank in two other hands
    // are no ﾎﾟﾝ for anybody.
    GameState h;
    h.turn = 4;
    set_hand(h, 3, {C(12, 1), C(12, 3), C(1, 1)});
    set_hand(h, 4, {C(12, 4), C(2, 1), C(3, 1)});
    set_hand(h, 1, {C(5, 1), C(6, 1), C(7, 1)});
    set_hand(h, 2, {C(5, 2), C(6, 2), C(7, 2)});
    EXPECT_EQ(PON_CHK(h, 1, C(12, 2), 8), 0);
    EXPECT_EQ(h.turn, 4);
    EXPECT_EQ(h.saved_turn, 4);
}

TEST(PonChk2, ReadsThePersonsHandInAnyOrder) {
    GameState g;
    g.turn = 1;
    set_hand(g, 1, {C(3, 1), C(10, 2), C(6, 3), C(10, 4), C(8, 1), C(10, 1), C(1, 1)});
    EXPECT_EQ(PON_CHK2(g, 6, 2, 4), 2);
    // pon_slot keeps the slots in the order they were passed and does not sort them.
    EXPECT_EQ(g.pon_slot(1), 6);
    EXPECT_EQ(g.pon_slot(2), 2);
    EXPECT_EQ(g.pon_slot(3), 4);
    // One card of another rank is enough to fail, whether it comes last (slot 5, an 8) or first
    // (slot 1, a 3, in the next call).
    EXPECT_EQ(PON_CHK2(g, 2, 4, 5), 0);
    EXPECT_EQ(PON_CHK2(g, 1, 4, 6), 0);
}

TEST(MeldTests, PonChk2AndTieChk2TakeHandSizeFromTurnButCardsFromPlayerOne) {
    GameState g;
    set_hand(g, 1, {C(10, 1), C(10, 2), C(10, 3), C(4, 4), C(5, 4), C(6, 4)});
    set_hand(g, 2, {C(5, 1), C(6, 1), C(7, 1), C(8, 1), C(9, 1), C(10, 4), C(1, 2)});
    // Player 1 has too few cards by count, but turn points at player 2, whose count decides.
    // Player 2's own cards would fail both calls: slots 1 to 3 hold 5, 6, 7, and slots 4 to 6 hold
    // 8, 9, 10 with the 10 in another suit. Success therefore shows that the cards were read from
    // player 1.
    g.hand_count(1) = 2;
    g.turn = 2;
    EXPECT_EQ(PON_CHK2(g, 1, 2, 3), 2);
    EXPECT_EQ(TIE_CHK2(g, 4, 5, 6), 3);
    // The counts are now the other way round. The cards are unchanged, and the 2 of player 2 alone
    // makes both calls fail.
    g.hand_count(1) = 7;
    g.hand_count(2) = 2;
    EXPECT_EQ(PON_CHK2(g, 1, 2, 3), 0);
    EXPECT_EQ(TIE_CHK2(g, 4, 5, 6), 0);
}

// ---------------------------------------------------------------------------------------------
// TIE_CHK and TIE_CHK2

TEST(TieChk, CountsCompleteShapesAndNamesTheLowestShape) {
    // want is the number of different runs the offered card completes, while slot2 and slot3
    // describe just one of them. A 6 beside 4, 5, 7, 8 completes three and reports the 7 and 8. A
    // 2 beside 1, 3, 4 completes two and reports the 1 and 3, not the 3 and 4, so the run that is
    // reported depends on the rank offered.
    struct Case {
        const char* name;
        std::vector<int32_t> hand;  // slots 1-8
        int32_t hand_count;
        // iti is the slot the offered card counts as: 8 for a card from outside slots 1 to 7, or
        // its own slot when it is already held, as with the 6 in slot 2.
        int32_t offered, iti;
        int32_t want;
        int32_t slot2, slot3;
    } cases[] = {
        // 8 before 7 in the hand: chi_slot is in slot order, not rank order.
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
    // Card numbers continue from one suit to the next: the king of suit 1 is 13 and the ace of
    // suit 2 is 14. A test that only added or subtracted 1 would join them into a run, so the rows
    // with these two cards expect 0.
    for (const auto& k : cases) {
        GameState g;
        g.turn = 3;
        // 77 is no player number, so any write to saved_turn would show.
        g.saved_turn = 77;
        set_hand(g, 3, {});
        for (int s = 1; s <= 8; ++s) g.hand(3, s) = k.hand[static_cast<size_t>(s - 1)];
        g.hand_count(3) = k.hand_count;
        const int32_t got = TIE_CHK(g, k.offered, k.iti);
        EXPECT_EQ(got, k.want) << k.name;
        EXPECT_EQ(g.turn, 3) << k.name;
        EXPECT_EQ(g.saved_turn, 77) << k.name;
        if (got == 0) continue;
        EXPECT_EQ(g.chi_slot(1), k.iti) << k.name;
        EXPECT_EQ(g.chi_slot(2), k.slot2) << k.name;
        EXPECT_EQ(g.chi_slot(3), k.slot3) << k.name;
    }
}

TEST(TieChk, ExaminesOnlyTheCurrentPlayer) {
    GameState g;
    g.turn = 2;
    set_hand(g, 2, {C(1, 1), C(2, 1), C(3, 1)});
    set_hand(g, 3, {C(5, 2), C(7, 2), C(9, 2)});
    // Player 3 could make 5, 6, 7 of suit 2, but this check has no kbn and does not search the
    // other hands.
    EXPECT_EQ(TIE_CHK(g, C(6, 2), 8), 0);
    EXPECT_EQ(g.turn, 2);
}

TEST(TieChk2, AcceptsARunInAnyOrderAndRejectsOthers) {
    GameState g;
    g.turn = 1;
    // slots: 1 = 5, 2 = 6, 3 = 7 (suit 3); 4 = 3; 5 = 7 of suit 1; 6-7 = ace, 2, 8 = 3 of suit 2
    set_hand(g, 1, {C(5, 3), C(6, 3), C(7, 3), C(3, 3), C(7, 1), C(1, 2), C(2, 2)});
    g.hand(1, 8) = C(3, 2);
    // The first six rows are all the orders of slots 1, 2 and 3. The last three include slot 8, so
    // a drawn card may be part of the run.
    const int runs[][3] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}, {3, 2, 1}, {1, 3, 2},
                           {2, 1, 3}, {6, 7, 8}, {8, 6, 7}, {7, 8, 6}};
    for (const auto& r : runs) {
        SCOPED_TRACE(std::to_string(r[0]) + "," + std::to_string(r[1]) + "," +
                     std::to_string(r[2]));
        // Cleared for each row, or slots left by the row before could hide an entry that was not
        // written.
        g.chi_slot.fill(0);
        EXPECT_EQ(TIE_CHK2(g, r[0], r[1], r[2]), 3);
        EXPECT_EQ(g.chi_slot(1), r[0]);
        EXPECT_EQ(g.chi_slot(2), r[1]);
        EXPECT_EQ(g.chi_slot(3), r[2]);
    }
    // Two kinds of failure are mixed here. Slots 4, 1, 3 are 3, 5, 7 of one suit, which has gaps,
    // while slots 1, 2, 5 are 5, 6, 7 with the 7 in another suit.
    const int not_runs[][3] = {{4, 1, 3}, {1, 2, 5}, {5, 1, 2}, {7, 8, 4}, {2, 6, 7}};
    for (const auto& r : not_runs) {
        SCOPED_TRACE(std::to_string(r[0]) + "," + std::to_string(r[1]) + "," +
                     std::to_string(r[2]));
        EXPECT_EQ(TIE_CHK2(g, r[0], r[1], r[2]), 0);
    }
}

TEST(TieChk2, RunsAtTheEndsOfASuitAndNoWrap) {
    GameState g;
    g.turn = 1;
    set_hand(g, 1, {C(11, 4), C(12, 4), C(13, 4), C(1, 4), C(2, 4), C(1, 1), C(2, 1)});
    g.hand(1, 8) = C(13, 1);
    EXPECT_EQ(TIE_CHK2(g, 3, 1, 2), 3);  // K J Q
    EXPECT_EQ(TIE_CHK2(g, 2, 3, 1), 3);  // Q K J
    // The ace counts as 1 only, so it joins 2 and 3 but never follows the king.
    EXPECT_EQ(TIE_CHK2(g, 2, 3, 4), 0);  // Q K A
    EXPECT_EQ(TIE_CHK2(g, 4, 3, 5), 0);  // A K 2
    EXPECT_EQ(TIE_CHK2(g, 8, 6, 7), 0);  // K A 2
}

// ---------------------------------------------------------------------------------------------
// SEVEN_CHK

TEST(SevenChk, ListsSlotsOfSevensAndKeepsThemWhenTheHandIsEmpty) {
    GameState g;
    g.turn = 4;
    set_hand(g, 4, {C(1, 1), C(2, 1), C(7, 3), C(9, 1)});
    g.hand(4, 8) = C(7, 2);
    // Filled with 9 so that the zeros expected in entries 3 and 4 prove that the check clears what
    // it does not use.
    g.seven_slot.fill(9);
    // The result is 4 as soon as one 7 is held and is no count: two 7s give it here, and four give
    // it at the end of the test.
    EXPECT_EQ(SEVEN_CHK(g), 4);
    EXPECT_EQ(g.seven_slot(1), 3);
    EXPECT_EQ(g.seven_slot(2), 8);
    EXPECT_EQ(g.seven_slot(3), 0);
    EXPECT_EQ(g.seven_slot(4), 0);

    g.hand_count(4) = 0;  // the held 7s must stay for the discard
    EXPECT_EQ(SEVEN_CHK(g), 0);
    EXPECT_EQ(g.seven_slot(1), 3);
    EXPECT_EQ(g.seven_slot(2), 8);

    set_hand(g, 4, {C(1, 1), C(6, 2), C(8, 3)});
    EXPECT_EQ(SEVEN_CHK(g), 0);
    // A hand that has cards but no 7 does clear the list, unlike the empty hand above. Slots 3 and
    // 8 from the first call must be gone.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(g.seven_slot(i), 0) << i;

    set_hand(g, 4, {C(7, 4), C(7, 1), C(5, 1), C(7, 3), C(7, 2)});
    EXPECT_EQ(SEVEN_CHK(g), 4);
    EXPECT_EQ(g.seven_slot(1), 1);
    EXPECT_EQ(g.seven_slot(2), 2);
    EXPECT_EQ(g.seven_slot(3), 4);
    EXPECT_EQ(g.seven_slot(4), 5);
}

// ---------------------------------------------------------------------------------------------
// TUKERU_CHK

TEST(TukeruChk, GroupRunOrBoth) {
    struct Case {
        const char* name;
        int32_t card;
        std::vector<int32_t> runs;  // cards with run_card = 1
        std::vector<int32_t> groups;
        // 5 stands for a group only, 6 for a run only, 7 for both and 0 for neither.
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
        g.turn = 3;
        set_hand(g, 3, {C(9, 4), C(10, 4), k.card});
        for (const int32_t c : k.runs) g.run_card(c) = 1;
        int i = 1;
        // One row puts its 6 in the eighth entry behind seven other ranks, so a search that stops
        // early would miss it.
        for (const int32_t r : k.groups) g.group_rank(i++) = r;
        // Preset to 5 so that both outcomes must write it: slot 3 on success, 0 on failure.
        g.tuke_slot = 5;
        EXPECT_EQ(TUKERU_CHK(g, 3), k.want) << k.name;
        EXPECT_EQ(g.tuke_slot, k.want ? 3 : 0) << k.name;
        // extends_run answers for runs alone, so it must be false for the result 5, where the card
        // fits a group only.
        EXPECT_EQ(extends_run(g, k.card), k.want == 6 || k.want == 7) << k.name;
    }
}

TEST(TukeruChk, EmptySlotAndEmptyHand) {
    GameState g;
    g.turn = 2;
    set_hand(g, 2, {C(6, 1), C(8, 1)});
    g.run_card(C(7, 1)) = 1;
    g.tuke_slot = 4;
    EXPECT_EQ(TUKERU_CHK(g, 8), 0);  // no turn card
    EXPECT_EQ(g.tuke_slot, 0);

    g.tuke_slot = 4;
    g.hand_count(2) = 0;  // the last card is the discard
    EXPECT_EQ(TUKERU_CHK(g, 1), 0);
    // The empty hand leaves tuke_slot as it was, whereas the empty slot above resets it to 0.
    EXPECT_EQ(g.tuke_slot, 4);
    g.hand_count(2) = 1;
    // Same card and same table as before: the 6 fits beside the 7 of suit 1, so the count alone
    // made the difference.
    EXPECT_EQ(TUKERU_CHK(g, 1), 6);
    EXPECT_EQ(g.tuke_slot, 1);
}

// ---------------------------------------------------------------------------------------------
// Shared rules: hand-size minimums and saved_turn

// A hand in which every test finds its meld, for the current player (and for player 1).
void meld_rich_hand(GameState& g, int32_t p) {
    // 9 9 9 (with 9 of suit 1 as the reference), 5 6 of suit 2, 2 2 (pairs), 7 of suit 3.
    set_hand(g, p, {C(9, 2), C(9, 3), C(9, 4), C(5, 2), C(6, 2), C(7, 3), C(8, 2)});
    // This 4 completes 4, 5, 6 with slots 4 and 5, the run that TIE_CHK2 is given below.
    g.hand(p, 8) = C(4, 2);
    // With this 8 on the table, the 7 of suit 3 in slot 6 can extend a run.
    g.run_card(C(8, 3)) = 1;
}

TEST(MeldTests, HandSizeMinimums) {
    struct Case {
        const char* name;
        // Both bounds are inclusive. A max of 8 is just the highest count tried and says nothing
        // about larger ones.
        int32_t min, max;
        std::function<int32_t(GameState&)> call;
    } cases[] = {
        {"TIETOI_CHK", 7, 7,
         [](GameState& g) {
             // tietoi_hand goes through set_hand, which sets hand_count as well, so the count
             // under test is kept and put back.
             const int32_t n = g.hand_count(g.turn);
             tietoi_hand(g, g.turn);
             g.hand_count(g.turn) = n;
             return TIETOI_CHK(g, 2, C(13, 1));
         }},
        {"KAN_CHK", 4, 8, [](GameState& g) { return KAN_CHK(g, 2, C(9, 1), 8); }},
        {"PON_CHK", 3, 8, [](GameState& g) { return PON_CHK(g, 2, C(9, 1), 8); }},
        {"PON_CHK2", 3, 8, [](GameState& g) { return PON_CHK2(g, 1, 2, 3); }},
        {"TIE_CHK", 3, 8, [](GameState& g) { return TIE_CHK(g, C(7, 2), 8); }},
        {"TIE_CHK2", 3, 8, [](GameState& g) { return TIE_CHK2(g, 5, 4, 8); }},
        {"SEVEN_CHK", 1, 8, [](GameState& g) { return SEVEN_CHK(g); }},
        {"TUKERU_CHK", 1, 8, [](GameState& g) { return TUKERU_CHK(g, 6); }},
    };
    for (const auto& k : cases) {
        for (int32_t n = 0; n <= 8; ++n) {
            // A new state for every count, because the checks write slot lists and a turn into it.
            // The cards are the same each time, so only hand_count can change the result.
            GameState g;
            g.turn = 1;
            meld_rich_hand(g, 1);
            g.hand_count(1) = n;
            const bool found = k.call(g) != 0;
            EXPECT_EQ(found, n >= k.min && n <= k.max) << k.name << " hand_count " << n;
        }
    }
}

TEST(MeldTests, SavedTurnIsCopiedOnEntryByTheThreeCallTests) {
    using Call = std::function<int32_t(GameState&, int32_t kbn)>;
    struct Case {
        const char* name;
        Call call;
    } cases[] = {
        {"TIETOI_CHK", [](GameState& g, int32_t kbn) { return TIETOI_CHK(g, kbn, C(13, 1)); }},
        {"KAN_CHK", [](GameState& g, int32_t kbn) { return KAN_CHK(g, kbn, C(13, 1), 8); }},
        {"PON_CHK", [](GameState& g, int32_t kbn) { return PON_CHK(g, kbn, C(13, 1), 8); }},
    };
    for (const auto& k : cases) {
        // Only player 4 can make the meld with the king of suit 1.
        GameState g;
        // Four cards are enough for KAN_CHK and PON_CHK, so there players 1 to 3 fail for want of
        // a 13 and not because of their hand size.
        for (int p = 1; p <= 4; ++p) set_hand(g, p, {C(1, p), C(3, p), C(5, p), C(8, p)});
        if (std::string(k.name) == "TIETOI_CHK") {
            tietoi_hand(g, 4);
        } else {
            set_hand(g, 4, {C(13, 2), C(13, 3), C(13, 4), C(2, 1), C(3, 1)});
        }

        // kbn 0 must act like 2: player 4 could meld, but turn stays at 3. saved_turn is still
        // overwritten although the check fails.
        for (const int32_t kbn : {2, 0}) {  // failure, current player only
            g.turn = 3;
            g.saved_turn = 99;
            EXPECT_EQ(k.call(g, kbn), 0) << k.name << " kbn " << kbn;
            EXPECT_EQ(g.turn, 3) << k.name;
            EXPECT_EQ(g.saved_turn, 3) << k.name;
        }
        g.turn = 2;  // player 1 discarded; 4 is the last candidate
        g.saved_turn = 99;
        EXPECT_NE(k.call(g, 1), 0) << k.name;
        EXPECT_EQ(g.turn, 4) << k.name;
        // Players 2 and 3 were tried first, yet saved_turn is 2: it is copied once on entry and
        // not at each step of the search.
        EXPECT_EQ(g.saved_turn, 2) << k.name;

        g.turn = 4;  // and with kbn 2 for that player itself
        g.saved_turn = 99;
        EXPECT_NE(k.call(g, 2), 0) << k.name;
        EXPECT_EQ(g.turn, 4) << k.name;
        EXPECT_EQ(g.saved_turn, 4) << k.name;
    }
}

TEST(MeldTests, OtherTestsLeaveTurnAndSavedTurnAlone) {
    GameState g;
    g.turn = 1;
    g.saved_turn = 42;
    meld_rich_hand(g, 1);
    // Each call has to find its meld. A check that gave up early would leave both values alone
    // anyway and prove nothing.
    EXPECT_NE(PON_CHK2(g, 1, 2, 3), 0);
    EXPECT_NE(TIE_CHK(g, C(7, 2), 8), 0);
    EXPECT_NE(TIE_CHK2(g, 5, 4, 8), 0);
    EXPECT_NE(SEVEN_CHK(g), 0);
    EXPECT_NE(TUKERU_CHK(g, 6), 0);
    EXPECT_EQ(g.turn, 1);
    EXPECT_EQ(g.saved_turn, 42);
}

}  // namespace
}  // namespace kavalo
