// The offer of a discard: order of the calls, nearest caller, the person's questions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/computer_player.h"
#include "table_fixture.h"

namespace kavalo {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Deals fixed hands to a four-seat table, puts a known card on the pile as one seat's discard,
// lets the engine play a turn, then reads the outcome from the event log, the game state and the
// messages shown. Two case tables drive the parameterized tests, one for computer seats and one
// for the person in seat 1, whose answers are queued beforehand because the questions come while
// the turn runs. The single tests cover what a row cannot hold: a second turn, a scripted seat
// choosing its cards, the pile under a claim, scoring, and the person's clicks after the turn has
// returned.
constexpr int kX = C(5, 1);  // the discard offered in every case: the 5 of suit 1

struct OfferCase {
    const char* name;
    int discarder;
    // Entry p - 1 is the hand of seat p. A hand has at most 7 cards, because slot 8 is where the
    // claimed card goes.
    std::vector<int> hands[4];
    const char* first_event;  // what happens first in the next turn
    int turn_after;           // turn when play_one_turn returns
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const OfferCase& k, std::ostream* os) {
    *os << k.name;
}

// Computer players only (the person is the discarder, never asked).
const OfferCase kComputerCases[] = {
    {"PonByThirdBeatsChiByNext",
     1,
     {{14, 16}, {C(3, 1), C(4, 1), 22}, {27, 36, 41}, {C(5, 2), C(5, 3), 49, 26}},
     "call 4 pon 5",
     4},
    {"KanBeatsChiAndPon",
     1,
     {{14, 16}, {C(3, 1), C(4, 1), 22}, {27, 36, 41}, {C(5, 2), C(5, 3), C(5, 4), 49, 26}},
     "call 4 kan 5",
     4},
    {"TietoiBeatsPon",
     1,
     {{14, 16}, {C(5, 3), C(5, 4), 22}, {27, 40, 29, 42, 36, 10, C(5, 2)}, {2, 12, 50}},
     "call 3 tietoi 5",
     3},
    {"NearestTietoiWins",
     1,
     {{16, 28}, {C(5, 2), 1, 14, 9, 22, 11, 24}, {2, 12, 50}, {C(5, 3), 27, 40, 29, 42, 36, 49}},
     "call 2 tietoi 5",
     2},
    {"ChiOnlyByTheNextPlayer",
     1,
     {{14, 16}, {22, 36, 41}, {C(3, 1), C(4, 1), 27}, {12, 50, 26}},
     "draw 2",
     2},
    {"ChiByTheNextPlayer",
     1,
     {{14, 16}, {C(6, 1), C(7, 1), 22, 23}, {27, 36, 41}, {12, 50, 26}},
     "call 2 chi 5",
     2},
};

class ComputerOffer : public ::testing::TestWithParam<OfferCase> {};

// The rows pin down the ranking: a tietoi goes before a pon, a pon or kan before a chi, and
// between two seats with a tietoi the first one after the discarder wins. A chi is open to the
// next seat alone: with 3 and 4 in seat 3 after a discard by seat 1, nobody calls and seat 2
// draws.
TEST_P(ComputerOffer, FirstCallByPriorityThenNearest) {
    const OfferCase& k = GetParam();
    Table t;
    for (int p = 1; p <= 4; ++p) t.hand(p, {});
    for (int p = 1; p <= 4; ++p) {
        int s = 1;
        for (int c : k.hands[p - 1]) {
            t.g.hand(p, s++) = c;
            // Writing a slot does not take the card out of the stock. A card with 0 here still
            // counts as stock, so it could be drawn a second time during the turn.
            t.g.used_card(c) = -1;
        }
        // The slots are filled directly, so the stored count has to be set to match them.
        t.g.hand_count(p) = static_cast<int32_t>(k.hands[p - 1].size());
    }
    t.discarded(k.discarder, kX);
    EngineProbe::play_one_turn(t.e);

    ASSERT_FALSE(t.log.ev.empty());
    // Compared as a prefix, so "draw 2" matches whichever card the stock gives.
    EXPECT_THAT(t.log.ev[0], StartsWith(k.first_event));
    EXPECT_EQ(t.g.turn, k.turn_after);
    // A win is announced through the same view as the questions, so messages are allowed in that
    // case.
    EXPECT_TRUE(t.view.messages.empty() || t.g.tietoi_win == 1);  // computers are never asked
    if (t.g.tietoi_win == 1) {
        EXPECT_EQ(t.g.game_over, 1);
        EXPECT_EQ(t.g.winner, k.turn_after);
        EXPECT_EQ(t.g.discard_count, 0);  // the claimed card left the pile
    } else if (t.log.ev[0].rfind("call", 0) == 0) {
        // The caller melded the claimed card and discarded: the pile holds only that discard.
        EXPECT_THAT(t.log.ev[1], StartsWith("meld " + std::to_string(k.turn_after)));
        // The claimed 5 was taken off the pile and the caller's own discard put on it, which makes
        // 0 + 1 = 1.
        EXPECT_EQ(t.g.discard_count, 1);
        EXPECT_EQ(t.log.ev.back(), "discard " + std::to_string(k.turn_after) + " " +
                                       std::to_string(t.g.discard_pile(1)));
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, ComputerOffer, ::testing::ValuesIn(kComputerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Calls, ComputerPonCallerSkipsTheDrawAndThePlayerAfterItMovesNext) {
    Table t;
    t.hand(1, {14, 16});
    t.hand(2, {22, 36, 41});
    t.hand(3, {C(5, 2), C(5, 3), 49, 26});
    t.hand(4, {12, 50, 27});
    t.discarded(1, kX);
    const int stock = t.g.stock_left;
    EngineProbe::play_one_turn(t.e);

    // Player 2 loses its turn; 3 claims with two cards of its slots but hand_count drops by 3.
    ASSERT_GE(t.log.ev.size(), 3u);
    EXPECT_EQ(t.log.ev[0], "call 3 pon 5");
    EXPECT_EQ(t.log.ev[1], "meld 3 k2 5,18,31");  // the claimed card (slot 8) goes first
    // The claim itself takes 3 off the count, 4 - 3 = 1, although two cards leave the slots. The
    // discard then takes the third card, and count and slots agree again.
    EXPECT_EQ(t.g.hand_count(3), 1);
    EXPECT_EQ(t.held(3), 1);
    // An unchanged stock shows that the claim took the place of the draw.
    EXPECT_EQ(t.g.stock_left, stock);
    EXPECT_EQ(t.g.turn, 3);

    // The log is not cleared between turns. Call, meld and discard fill entries 0 to 2, so entry 3
    // is the first event of this turn.
    EngineProbe::play_one_turn(t.e);
    EXPECT_EQ(t.g.turn, 4);
    EXPECT_THAT(t.log.ev[3], StartsWith("draw 4"));
}

// A computer seat that declines a ｶﾝ and takes the ways of making a ﾎﾟﾝ or ﾁｰ it is told to.
class WayPicker : public ComputerPlayer {
  public:
    // `way` counts from 0 in the order the engine offers the ways; a number past the last one
    // makes the seat answer with cards that fit no way.
    explicit WayPicker(int way) : way_(way) {}
    std::vector<std::vector<Move>> offered;  // the ways of each call offered
    // The last move is not a way of making the call, so it is left out of `offered` and of the
    // range check. With 3 moves, ways 0 and 1 are valid, and way 5 gives the made-up answer. A kan
    // is declined before anything is recorded, so a kan followed by a pon leaves one entry.
    Move choose_call(const SeatView&, const std::vector<Move>& moves) override {
        if (call_kind(moves.front()) == CallKind::Kan) return Move::pass();
        offered.emplace_back(moves.begin(), moves.end() - 1);
        if (way_ + 1 < static_cast<int>(moves.size())) return moves[static_cast<size_t>(way_)];
        // Slot 7 named twice can never be a pair of cards, and in the four-card hand that uses
        // this it is empty as well. The engine is expected to fall back on the first way.
        Move elsewhere = moves.front();  // cards that make no way of the call
        elsewhere.slot[1] = 7;
        elsewhere.slot[2] = 7;
        return elsewhere;
    }

  private:
    int way_;
};

TEST(Calls, ASeatThatPlaysItselfPicksTheCardsOfItsCall) {
    struct Case {
        const char* name;
        std::initializer_list<int> hand;  // of seat 2, after the discard of seat 1
        int way;
        size_t ways;
        const char* call;
        const char* meld;  // the claimed card first, then the two chosen
    };
    // Ways are numbered as the engine lists them. For a pon with 18, 31 and 44 in hand, way 0
    // melds 18 and 31, and way 2 melds 31 and 44, keeping 18.
    const Case cases[] = {
        // Three other 5s: the ﾎﾟﾝ can keep any one of them (the ｶﾝ was declined).
        {"pon as found",
         {C(5, 2), C(5, 3), C(5, 4), 22},
         0,
         3,
         "call 2 pon 5",
         "meld 2 k2 5,18,31"},
        {"pon keeping the first",
         {C(5, 2), C(5, 3), C(5, 4), 22},
         2,
         3,
         "call 2 pon 5",
         "meld 2 k2 5,31,44"},
        // 3 4 _ 6 7 of suit 1: 5-6-7 (as found), 4-5-6, 3-4-5.
        {"chi as found",
         {C(3, 1), C(4, 1), C(6, 1), C(7, 1)},
         0,
         3,
         "call 2 chi 5",
         "meld 2 k3 5,6,7"},
        {"chi low", {C(3, 1), C(4, 1), C(6, 1), C(7, 1)}, 2, 3, "call 2 chi 5", "meld 2 k3 5,3,4"},
        {"a way out of range is the first",
         {C(4, 1), C(6, 1), C(7, 1), 22},
         5,
         2,
         "call 2 chi 5",
         "meld 2 k3 5,6,7"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Table t;
        t.hand(1, {14, 16});
        t.hand(2, k.hand);
        t.hand(3, {27, 36, 41});
        t.hand(4, {12, 50, 26});
        auto picker = std::make_unique<WayPicker>(k.way);
        // The engine takes over the picker, so this plain pointer is kept to read `offered`
        // afterwards. It is valid while the table of this round of the loop lives.
        WayPicker* seat2 = picker.get();
        t.e.set_player(2, std::move(picker));
        t.discarded(1, kX);
        EngineProbe::play_one_turn(t.e);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace above
        // names the one that failed.
        ASSERT_GE(t.log.ev.size(), 2u);
        EXPECT_EQ(t.log.ev[0], k.call);
        EXPECT_EQ(t.log.ev[1], k.meld);
        ASSERT_EQ(seat2->offered.size(), 1u);
        EXPECT_EQ(seat2->offered[0].size(), k.ways);
    }
}

TEST(Calls, PileShowsTheCardBelowAfterAClaim) {
    Table t;
    t.hand(1, {14, 16});
    t.hand(2, {C(5, 2), C(5, 3), 22, 23});
    t.hand(3, {27, 36, 41});
    t.hand(4, {12, 50, 26});
    // The pile counts from 1 and its count is raised before the write, so 40 lies at position 1
    // and the 5 discarded next at position 2. Once the 5 is claimed, position 2 is free for the
    // caller's discard.
    t.g.discard_pile(++t.g.discard_count) = 40;
    t.g.used_card(40) = -1;
    t.discarded(1, kX);
    EngineProbe::play_one_turn(t.e);
    ASSERT_EQ(t.log.ev[0], "call 2 pon 5");
    EXPECT_EQ(t.g.discard_pile(1), 40);
    EXPECT_EQ(t.g.discard_count, 2);  // 40, then player 2's own discard
    EXPECT_EQ(t.g.last_discard, t.g.discard_pile(2));
}

// The person (seat 1) answering the questions.
struct PersonCase {
    const char* name;
    int discarder;
    std::vector<int> hands[4];
    std::vector<Answer> answers;
    // Everything shown, in order and compared as whole texts. It can be longer than `answers`,
    // since a prompt to pick cards or the news of a win takes no answer.
    std::vector<std::string> messages;
    const char* first_event;  // "" when the person is left choosing cards
    // 1 while the cards of a pon are being picked, 2 for a chi, 0 when no choice is pending.
    int select_mode;
    int turn_after;
};
void PrintTo(const PersonCase& k, std::ostream* os) {
    *os << k.name;
}

const char* const kKanQ = "確認: カンできます。カンしますか？";
const char* const kPonQ = "確認: ポンできます。ポンしますか？";
const char* const kChiQ = "確認: チーできます。チーしますか？";
const char* const kPonPick = "確認: ポンするカードを選択して下さい。";
const char* const kChiPick = "確認: チーするカードを選択して下さい。";

// Whether a Yes completes the call depends on the number of ways. With 3 and 4 there is one chi,
// and it is made at once; with 3, 4, 6 and 7 there are three, so the turn returns with the choice
// still open.
const PersonCase kPersonCases[] = {
    {"DeclinedKanIsAskedAsPonWithCardChoice",
     4,
     {{C(5, 2), C(5, 3), C(5, 4), 22, 36}, {23, 37}, {27, 41}, {12, 50}},
     {Answer::No, Answer::Yes},
     {kKanQ, kPonQ, kPonPick},
     "",
     1,
     1},
    {"DeclinedPonIsAskedChiWhenNext",
     4,
     {{C(5, 2), C(5, 3), C(3, 1), C(4, 1), 22}, {23, 37}, {27, 41}, {12, 50}},
     {Answer::No, Answer::Yes},
     {kPonQ, kChiQ},
     "call 1 chi 5",
     0,
     1},
    {"DeclinedPonGivesTheTurnBackToTheNextPlayer",
     3,
     {{C(5, 2), C(5, 3), 22, 36}, {23, 37}, {27, 41}, {C(6, 1), C(7, 1), 12, 50}},
     {Answer::No},
     {kPonQ},
     "call 4 chi 5",
     0,
     4},
    {"DeclinedEverythingDraws",
     4,
     {{C(5, 2), C(3, 1), C(4, 1), 22}, {23, 37}, {27, 41}, {12, 50}},
     {Answer::No},
     {kChiQ},
     "draw 1",
     0,
     1},
    {"ChiWithSeveralWaysLetsThePersonChoose",
     4,
     {{C(3, 1), C(4, 1), C(6, 1), C(7, 1), 22}, {23, 37}, {27, 41}, {12, 50}},
     {Answer::Yes},
     {kChiQ, kChiPick},
     "",
     2,
     1},
    {"TietoiOnADiscardIsMadeWithoutAQuestion",
     4,
     {{C(5, 2), 27, 40, 29, 42, 36, 10}, {23, 22}, {41, 11}, {12, 50}},
     {},
     {"上がり: ぽこみ\r\nチートイツです！"},
     "call 1 tietoi 5",
     0,
     1},
};

class PersonOffer : public ::testing::TestWithParam<PersonCase> {};

TEST_P(PersonOffer, QuestionsAndOutcome) {
    const PersonCase& k = GetParam();
    Table t;
    for (int p = 1; p <= 4; ++p) {
        int s = 1;
        for (int c : k.hands[p - 1]) {
            t.g.hand(p, s++) = c;
            t.g.used_card(c) = -1;
        }
        t.g.hand_count(p) = static_cast<int32_t>(k.hands[p - 1].size());
    }
    t.discarded(k.discarder, kX);
    t.view.answers.assign(k.answers.begin(), k.answers.end());
    EngineProbe::play_one_turn(t.e);

    EXPECT_EQ(t.view.messages, k.messages);
    EXPECT_EQ(t.g.select_mode, k.select_mode);
    EXPECT_EQ(t.g.turn, k.turn_after);
    if (*k.first_event == '\0') {
        // The streamed text is evaluated only when the check fails, so entry 0 is not read from an
        // empty log.
        EXPECT_TRUE(t.log.ev.empty()) << t.log.ev[0];  // no draw: the call is still pending
        for (int s = 1; s <= 7; ++s) {
            if (t.g.hand(1, s)) {
                // The person has to be able to click any card held, including those that do not
                // fit the call.
                EXPECT_TRUE(t.d.card_enabled(t.g.hand(1, s)));
            }
        }
    } else {
        ASSERT_FALSE(t.log.ev.empty());
        EXPECT_THAT(t.log.ev[0], StartsWith(k.first_event));
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, PersonOffer, ::testing::ValuesIn(kPersonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Calls, PersonTietoiOnADiscardDoublesTheLosers) {
    Table t;
    // Three pairs (27 and 40, 29 and 42, 36 and 10) and a lone 5; the discarded 5 makes the fourth
    // pair.
    t.hand(1, {C(5, 2), 27, 40, 29, 42, 36, 10});
    t.hand(2, {C(9, 2), C(10, 2)});
    t.hand(3, {41, 11});
    t.hand(4, {12, 50});
    t.discarded(4, kX);
    EngineProbe::play_one_turn(t.e);
    EXPECT_EQ(t.g.winner, 1);
    EXPECT_EQ(t.g.tietoi_win, 1);
    EXPECT_EQ(t.pd.game_score(1), 0);
    // Seat 2 is left with a 9 and a 10, counted as 90 and 100, so the doubled score is 380.
    EXPECT_EQ(t.pd.game_score(2), (90 + 100) * 2);
}

TEST(Calls, PersonChoosesTheCardsOfAPonAndTheClaimedCardGoesLast) {
    Table t;
    t.hand(1, {C(5, 2), C(5, 3), C(5, 4), 22, 36});
    t.hand(2, {23, 37});
    t.hand(3, {27, 41});
    t.hand(4, {12, 50});
    t.discarded(4, kX);
    t.view.answers = {Answer::No, Answer::Yes};
    EngineProbe::play_one_turn(t.e);
    ASSERT_EQ(t.g.select_mode, 1);

    EXPECT_EQ(t.e.click_card(C(5, 2)), EngineResult::Done);
    EXPECT_EQ(t.buttons(), "");  // one card: nothing
    t.e.click_card(22);
    EXPECT_EQ(t.buttons(), "");  // not of the rank
    // A second click on a selected card takes it out of the selection again, which leaves 18
    // alone.
    t.e.click_card(22);
    t.e.click_card(C(5, 4));
    EXPECT_EQ(t.buttons(), "P");  // two of the rank: only ﾎﾟﾝ

    t.e.command(kCmdPon);
    // The person's claimed card is written last in the meld, whereas a computer seat's comes
    // first.
    EXPECT_THAT(t.log.ev, ElementsAre("call 1 pon 5", "meld 1 k2 18,44,5"));
    // Unlike a computer seat, the person has not discarded yet, so the pile is empty after the
    // claim.
    EXPECT_EQ(t.g.discard_count, 0);
    EXPECT_EQ(t.g.select_mode, 0);
    // The count has already dropped by 3, 5 - 3 = 2, while 22, 31 and 36 are still in the slots
    // until the person discards.
    EXPECT_EQ(t.g.hand_count(1), 2);
    EXPECT_EQ(t.g.has_meld(1), 1);
    EXPECT_TRUE(t.d.card_enabled(C(5, 3)));
    EXPECT_EQ(t.sel.selected_count, 0);

    // The remaining 5 may now be laid off onto the group.
    t.e.click_card(C(5, 3));
    EXPECT_EQ(t.buttons(), "US");
}

}  // namespace
}  // namespace kavalo
