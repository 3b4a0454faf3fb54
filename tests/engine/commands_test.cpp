// The person's selection (which buttons a selection enables) and the seven commands.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "invariant_checker.h"
#include "table_fixture.h"

namespace kavalo {
namespace {

using ::testing::ElementsAre;

// The person's turn: slots 1.. hold `hand`, slot 8 the turn card; every card clickable.
void persons_turn(Table& t, std::initializer_list<int> hand, int turn_card) {
    t.hand(1, hand);
    t.turn_card(1, turn_card);
    t.g.turn = 1;
    for (int s = 1; s <= kSlots; ++s) {
        if (t.g.hand(1, s)) t.d.card_enabled(t.g.hand(1, s)) = true;
    }
}

// runs and groups are what lies on the table before the clicks: card numbers for runs, ranks for
// groups. clicks are made in order, and a card listed twice is selected and then taken back.
struct SelectCase {
    const char* name;
    std::vector<int> hand;
    int turn_card;
    int has_meld;
    std::vector<int> runs;
    std::vector<int> groups;
    std::vector<int> clicks;
    const char* buttons;  // T K P C 7 U(付ける) S(捨てる)
};
void PrintTo(const SelectCase& k, std::ostream* os) {
    *os << k.name;
}

// Laying off needs a meld of one's own: a 7 with a group of 7s gives "7S" at has_meld 0 and "7US"
// at 1. In NoMeldsWithTooFewCards two cards and the turn card would make a ﾎﾟﾝ, but nothing would
// be left to discard.
const SelectCase kSelectCases[] = {
    {"OneSeven", {C(7, 1), C(2, 2)}, C(9, 3), 0, {}, {}, {C(7, 1)}, "7S"},
    {"SevenWithAGroupButNoMeld", {C(7, 1), C(2, 2)}, C(9, 3), 0, {}, {7}, {C(7, 1)}, "7S"},
    {"SevenWithAGroupAndAMeld", {C(7, 1), C(2, 2)}, C(9, 3), 1, {}, {7}, {C(7, 1)}, "7US"},
    {"SevenNextToARunCard", {C(7, 1), C(2, 2)}, C(9, 3), 1, {C(8, 1)}, {}, {C(7, 1)}, "7US"},
    {"PlainCard", {C(7, 1), C(2, 2)}, C(9, 3), 1, {}, {}, {C(2, 2)}, "S"},
    {"ThreeOfARank",
     {C(4, 1), C(4, 2), C(4, 3), C(5, 1)},
     C(6, 1),
     0,
     {},
     {},
     {C(4, 1), C(4, 2), C(4, 3)},
     "P"},
    {"RunInAnyOrder",
     {C(4, 1), C(5, 1), C(7, 1), C(9, 2)},
     C(6, 1),
     0,
     {},
     {},
     {C(7, 1), C(5, 1), C(6, 1)},
     "C"},
    {"BrokenRun",
     {C(5, 1), C(6, 1), C(8, 1), C(9, 2)},
     C(1, 3),
     0,
     {},
     {},
     {C(5, 1), C(6, 1), C(8, 1)},
     ""},
    {"TwoCards", {C(7, 1), C(2, 2)}, C(9, 3), 0, {}, {}, {C(7, 1), C(2, 2)}, ""},
    {"DeselectingBackToOne",
     {C(7, 1), C(2, 2)},
     C(9, 3),
     0,
     {},
     {},
     {C(7, 1), C(2, 2), C(7, 1)},
     "S"},
    {"FourOfARank",
     {C(4, 1), C(4, 2), C(4, 3), C(4, 4), C(9, 1)},
     C(10, 2),
     0,
     {},
     {},
     {C(4, 1), C(4, 2), C(4, 3), C(4, 4)},
     "K"},
    {"ThreeOfARankAndAnother",
     {C(4, 1), C(4, 2), C(4, 3), C(4, 4), C(9, 1)},
     C(10, 2),
     0,
     {},
     {},
     {C(4, 1), C(4, 2), C(4, 3), C(9, 1)},
     ""},
    {"TwoAndTwoOfTwoFullRanks",
     {C(4, 1), C(4, 2), C(4, 3), C(4, 4), C(9, 1), C(9, 2), C(9, 3)},
     C(9, 4),
     0,
     {},
     {},
     {C(4, 1), C(4, 2), C(9, 1), C(9, 2)},
     ""},
    {"FiveCards",
     {C(4, 1), C(4, 2), C(4, 3), C(4, 4), C(9, 1)},
     C(10, 2),
     0,
     {},
     {},
     {C(4, 1), C(4, 2), C(4, 3), C(4, 4), C(9, 1)},
     ""},
    // One card left (hand_count 0): only the discard, even a 7 that could be laid off.
    {"LastCardOnlyDiscards", {}, C(7, 1), 1, {}, {7}, {C(7, 1)}, "S"},
    {"NoMeldsWithTooFewCards",
     {C(4, 1), C(4, 2)},
     C(4, 3),
     0,
     {},
     {},
     {C(4, 1), C(4, 2), C(4, 3)},
     ""},
};

class Selection : public ::testing::TestWithParam<SelectCase> {};

TEST_P(Selection, EnablesTheAllowedButtons) {
    const SelectCase& k = GetParam();
    Table t;
    t.hand(1, {});
    for (size_t i = 0; i < k.hand.size(); ++i) {
        t.g.hand(1, static_cast<int>(i) + 1) = k.hand[i];
        t.d.card_enabled(k.hand[i]) = true;
    }
    t.g.hand_count(1) = static_cast<int32_t>(k.hand.size());
    t.turn_card(1, k.turn_card);
    t.d.card_enabled(k.turn_card) = true;
    t.g.turn = 1;
    t.g.has_meld(1) = k.has_meld;
    for (int c : k.runs) t.run_on_table({c});
    for (int r : k.groups) t.group_on_table(r);

    for (int c : k.clicks) ASSERT_EQ(t.e.click_card(c), EngineResult::Done);
    EXPECT_EQ(t.buttons(), k.buttons);
    EXPECT_EQ(t.g.turn, 1);  // the tests only looked
    int n = 0;
    for (int s = 1; s <= kSlots; ++s) n += t.sel.selected(s);
    EXPECT_EQ(n, t.sel.selected_count);
}

INSTANTIATE_TEST_SUITE_P(Commands, Selection, ::testing::ValuesIn(kSelectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Commands, DisabledCardsAndButtonsAreIgnored) {
    Table t;
    persons_turn(t, {C(7, 1), C(2, 2)}, C(9, 3));
    t.d.card_enabled(C(2, 2)) = false;
    t.e.click_card(C(2, 2));
    EXPECT_EQ(t.sel.selected_count, 0);
    t.e.command(kCmdDiscard);
    EXPECT_TRUE(t.log.ev.empty());
    EXPECT_EQ(t.g.hand(1, 2), C(2, 2));
}

TEST(Commands, LayOffBothWaysAsksWhichMeld) {
    for (Answer a : {Answer::Yes, Answer::No}) {
        Table t;
        persons_turn(t, {C(6, 1), C(13, 2)}, C(12, 3));
        t.g.has_meld(1) = 1;
        t.run_on_table({C(7, 1), C(8, 1), C(9, 1)});
        t.group_on_table(6);
        t.e.click_card(C(6, 1));
        ASSERT_EQ(t.buttons(), "US");
        t.view.answers = {a};
        t.e.command(kCmdLayOff);
        EXPECT_THAT(t.view.messages, ElementsAre("確認: ポンに付けますか？"));
        EXPECT_THAT(t.log.ev, ElementsAre(a == Answer::Yes ? "meld 1 k5 6" : "meld 1 k6 6"));
        EXPECT_EQ(t.g.run_card(C(6, 1)), a == Answer::Yes ? 0 : 1);
        EXPECT_EQ(t.g.hand_count(1), 1);
        EXPECT_EQ(t.sel.selected_count, 0);
        EXPECT_TRUE(t.d.card_enabled(C(13, 2)));  // the turn goes on
        EXPECT_EQ(t.buttons(), "");
    }
}

TEST(Commands, SevenLaysOnlyTheSelectedSeven) {
    Table t;
    persons_turn(t, {C(7, 1), C(7, 2), C(13, 2)}, C(12, 3));
    t.e.click_card(C(7, 2));
    ASSERT_EQ(t.buttons(), "7S");
    t.e.command(kCmd7);
    EXPECT_THAT(t.log.ev, ElementsAre("meld 1 k4 20"));
    EXPECT_EQ(t.g.hand(1, 1), C(7, 1));
    EXPECT_EQ(t.g.hand_count(1), 2);
    EXPECT_EQ(t.g.has_meld(1), 1);
    EXPECT_EQ(t.g.run_card(C(7, 2)), 1);
    EXPECT_EQ(t.sel.selected(2), 0);
}

TEST(Commands, KanAndPonFromTheHand) {
    Table t;
    persons_turn(t, {C(4, 1), C(4, 2), C(4, 3), C(4, 4), C(9, 1), C(9, 2), C(9, 3)}, C(1, 2));
    for (int c : {C(4, 1), C(4, 2), C(4, 3), C(4, 4)}) t.e.click_card(c);
    t.e.command(kCmdKan);
    for (int c : {C(9, 3), C(9, 1), C(9, 2)}) t.e.click_card(c);
    ASSERT_EQ(t.buttons(), "P");
    t.e.command(kCmdPon);
    EXPECT_THAT(t.log.ev, ElementsAre("meld 1 k1 43,4,17,30", "meld 1 k2 9,22,35"));
    EXPECT_EQ(t.g.hand_count(1), 0);
    EXPECT_EQ(t.g.group_rank(1), 4);
    EXPECT_EQ(t.g.group_rank(2), 9);
    // One card left: it can only be discarded, and that wins the game (the last of the match).
    t.e.click_card(C(1, 2));
    ASSERT_EQ(t.buttons(), "S");
    t.pd.game_no = 10;
    t.view.answers = {Answer::No};
    t.e.command(kCmdDiscard);
    EXPECT_EQ(t.g.winner, 1);
    EXPECT_EQ(t.view.results_shown, 1);
}

TEST(Commands, TietoiDrawnByThePersonIsTheOnlyMove) {
    Table t;
    t.e.table_load();
    t.pd.game_no = 1;
    t.hand(1, {C(1, 1), C(1, 2), C(3, 1), C(3, 2), C(5, 1), C(5, 2), C(9, 1)});
    for (int p = 2; p <= 4; ++p) t.hand(p, {C(13, p - 1), C(12, p - 1)});
    // Only the 9 of suit 2 is left in the stock: the draw completes the pairs.
    for (int c = 1; c <= kCards; ++c) t.g.used_card(c) = -1;
    t.g.used_card(C(9, 2)) = 0;
    t.g.stock_left = 10;
    t.g.turn = 4;
    EngineProbe::play_one_turn(t.e);
    EXPECT_EQ(t.buttons(), "T");
    for (int s = 1; s <= kSlots; ++s) {
        if (t.g.hand(1, s)) {
            EXPECT_FALSE(t.d.card_enabled(t.g.hand(1, s)));
        }
    }
    t.pd.game_no = 10;
    t.view.answers = {Answer::Ok, Answer::No};
    t.e.command(kCmdTietoi);
    EXPECT_EQ(t.g.winner, 1);
    EXPECT_EQ(t.g.tietoi_win, 1);
    EXPECT_EQ(t.pd.game_score(2), (130 + 120) * 2);
    EXPECT_EQ(t.view.results_shown, 1);
}

TEST(Commands, DiscardRunsTheComputerTurnsUntilThePersonAgain) {
    Table t;
    t.e.table_load();
    t.view.answers.assign(64, Answer::No);
    t.e.start_chosen();
    // Play the person's turns by discarding the first card, declining every call.
    int turns = 0;
    while (!t.d.start_enabled && turns < 2000) {
        ++turns;
        if (t.d.cmd_enabled[kCmdTietoi]) {
            t.view.answers.assign(64, Answer::No);
            ASSERT_EQ(t.e.command(kCmdTietoi), EngineResult::Done);
            continue;
        }
        ASSERT_EQ(t.g.turn, 1);
        ASSERT_EQ(t.g.select_mode, 0);
        const int c = t.g.hand(1, 1) ? t.g.hand(1, 1) : t.g.hand(1, 8);
        t.e.click_card(c);
        ASSERT_NE(t.buttons().find('S'), std::string::npos);
        t.view.answers.assign(64, Answer::No);
        ASSERT_EQ(t.e.command(kCmdDiscard), EngineResult::Done);
        EXPECT_FALSE(t.e.busy());
        if (!t.d.start_enabled) {
            EXPECT_EQ(t.g.turn, 1);
            EXPECT_EQ(t.sel.selected_count, 0);
        }
    }
    EXPECT_TRUE(t.d.start_enabled);  // ten games played, "もう一度" declined
    EXPECT_EQ(t.view.results_shown, 10);
    EXPECT_EQ(t.pd.game_no, 0);
}

// The person may sit at any seat: with the person at seat 3 (seat 1 played by the rules) the
// engine waits for clicks on seat 3's turn, takes them on seat 3's cards only, and plays a whole
// game from them; the hint and the commands work on that hand.
TEST(Commands, ThePersonAtSeatThreePlaysAWholeGame) {
    Table t;
    t.e.set_person(3);
    EXPECT_EQ(t.e.person_seat(), 3);
    InvariantChecker check(t.e);
    t.e.set_observer(&check);
    t.e.table_load();
    t.e.start_chosen();
    int turns = 0;
    while (check.games == 0 && turns < 200) {
        ASSERT_EQ(t.g.turn, 3);
        ++turns;
        if (t.d.cmd_enabled[kCmdTietoi]) {
            t.e.command(kCmdTietoi);
            continue;
        }
        if (t.g.select_mode != 0) {
            // The cards of the accepted call: the first way's.
            const Move way = t.e.legal_moves(3).at(0);
            t.e.click_card(t.g.hand(3, way.slot[1]));
            t.e.click_card(t.g.hand(3, way.slot[2]));
            t.e.command(t.g.select_mode == 1 ? kCmdPon : kCmdChi);
            continue;
        }
        for (int s = 1; s <= kSlots; ++s) {
            const int32_t c = t.g.hand(1, s);
            EXPECT_TRUE(c == 0 || !t.d.card_enabled(c)) << "seat 1's card " << c;
        }
        // A click on another seat's card changes nothing.
        const int32_t other = t.g.hand(1, 1);
        if (other != 0) t.e.click_card(other);
        EXPECT_EQ(t.sel.selected_count, 0);
        t.e.hint();
        ASSERT_EQ(t.sel.selected_count, 1);
        ASSERT_TRUE(t.d.cmd_enabled[kCmdDiscard]);
        const int32_t slot = t.e.hint_slot();
        const int32_t card = t.g.hand(3, slot);
        t.e.command(kCmdDiscard);
        if (check.games > 0) break;  // the next game has been dealt
        for (int s = 1; s <= kSlots; ++s) EXPECT_NE(t.g.hand(3, s), card) << "still held";
    }
    EXPECT_GT(turns, 3);
    EXPECT_EQ(check.failures, 0) << check.first_failure;
    EXPECT_EQ(check.games, 1);
}

// The person's moves given as values: a whole game in which seat 3 (the person's) makes every
// meld it may, first in the engine's list, then its first listed discard, all through
// Engine::apply; a move that is not legal now changes nothing.
TEST(Commands, ThePersonsMovesThroughApply) {
    Table t;
    t.e.set_person(3);
    InvariantChecker check(t.e);
    t.e.set_observer(&check);
    t.e.table_load();
    t.e.start_chosen();
    int melds = 0, refused = 0, turns = 0;
    while (check.games == 0 && turns < 400) {
        ++turns;
        ASSERT_EQ(t.g.turn, 3);
        const std::vector<Move> legal = t.e.legal_moves(3);
        ASSERT_FALSE(legal.empty());
        EXPECT_TRUE(t.e.legal_moves(1).empty());
        // Not the seat's to make: another seat, or a card not held.
        const GameState before = t.g;
        t.e.apply(1, legal.front());
        t.e.apply(3, Move::discard(9));
        refused += t.g.hand == before.hand && t.g.turn == before.turn;
        Move pick = legal.front();
        for (const Move& m : legal) {
            if (meld_kind(m) != 0) {
                pick = m;
                break;
            }
        }
        melds += meld_kind(pick) != 0;
        ASSERT_EQ(t.e.apply(3, pick), EngineResult::Done);
    }
    EXPECT_EQ(check.games, 1);
    EXPECT_EQ(check.failures, 0) << check.first_failure;
    EXPECT_EQ(refused, turns);
    EXPECT_GT(melds, 0);
}

}  // namespace
}  // namespace kavalo
