// The engine asks each seat's Player for its choices: calls, melds and the discard.

#include "engine/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "melds/meld_tests.h"
#include "table_fixture.h"

namespace kavalo {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Plays by itself from a script: answers every call the same, makes the listed meld steps in
// order and discards a fixed slot. Records what it was asked.
class ScriptedPlayer : public Player {
  public:
    bool accept = false;
    std::vector<Move> steps;
    int32_t discard_slot = 1;
    std::vector<CallKind> asked;
    int meld_phases = 0;
    int discards = 0;

    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView&, const std::vector<Move>& moves) override {
        asked.push_back(call_kind(moves.front()));
        EXPECT_EQ(moves.back(), Move::pass());
        return accept ? moves.front() : Move::pass();
    }
    void begin_meld_phase(const SeatView&) override {
        ++meld_phases;
        next_ = 0;
    }
    Move next_meld(const SeatView&) override {
        return next_ < steps.size() ? steps[next_++] : Move::pass();
    }
    Move choose_discard(const SeatView&) override {
        ++discards;
        return Move::discard(discard_slot);
    }

  private:
    size_t next_ = 0;
};

ScriptedPlayer& seat(Table& t, int p) {
    auto player = std::make_unique<ScriptedPlayer>();
    ScriptedPlayer& ref = *player;
    t.e.set_player(p, std::move(player));
    return ref;
}

// Seat 2 can ﾎﾟﾝ seat 1's 3 with its slots 2 and 3.
void pon_offered_to_seat_two(Table& t) {
    t.hand(2, {C(10, 1), C(3, 1), C(3, 2), C(12, 4), C(9, 2), C(5, 3), C(1, 4)});
    t.discarded(1, C(3, 3));
}

TEST(Player, DecliningACallDrawsInsteadAndDiscardsTheChosenSlot) {
    Table t;
    pon_offered_to_seat_two(t);
    ScriptedPlayer& p2 = seat(t, 2);
    EngineProbe::BATLE(t.e);

    EXPECT_THAT(p2.asked, ElementsAre(CallKind::Pon));
    ASSERT_EQ(t.log.ev.size(), 2u);
    EXPECT_THAT(t.log.ev[0], StartsWith("draw 2 "));
    EXPECT_EQ(t.log.ev[1], "discard 2 " + std::to_string(C(10, 1)));
    EXPECT_EQ(p2.meld_phases, 1);
    EXPECT_EQ(t.g.discard_pile(1), C(3, 3));  // the declined card stays on the pile
}

TEST(Player, AcceptingACallMakesIt) {
    Table t;
    pon_offered_to_seat_two(t);
    ScriptedPlayer& p2 = seat(t, 2);
    p2.accept = true;
    EngineProbe::BATLE(t.e);

    EXPECT_THAT(p2.asked, ElementsAre(CallKind::Pon));
    ASSERT_EQ(t.log.ev.size(), 3u);
    EXPECT_EQ(t.log.ev[0], "call 2 pon " + std::to_string(C(3, 3)));
    EXPECT_THAT(t.log.ev[1], StartsWith("meld 2 k2 "));
    EXPECT_EQ(t.log.ev[2], "discard 2 " + std::to_string(C(10, 1)));
}

TEST(Player, PersonSeatPlayedByAPlayerIsNeverAskedThroughTheView) {
    Table t;
    t.hand(1, {C(3, 1), C(3, 2), C(10, 1), C(12, 4), C(9, 2), C(5, 3), C(1, 4)});
    t.discarded(4, C(3, 3));
    ScriptedPlayer& p1 = seat(t, 1);
    EngineProbe::BATLE(t.e);

    EXPECT_THAT(p1.asked, ElementsAre(CallKind::Pon));
    EXPECT_TRUE(t.view.messages.empty());
    EXPECT_EQ(p1.discards, 1);  // the turn went on by itself
    EXPECT_EQ(t.g.hand_count(1), 7);
}

TEST(Player, DefaultPersonIsAskedAndTheTurnWaitsForClicks) {
    Table t;
    t.hand(1, {C(3, 1), C(3, 2), C(10, 1), C(12, 4), C(9, 2), C(5, 3), C(1, 4)});
    t.discarded(4, C(3, 3));
    t.view.default_yes_no = Answer::No;
    EngineProbe::BATLE(t.e);

    EXPECT_THAT(t.view.messages, ElementsAre("確認: ポンできます。ポンしますか？"));
    ASSERT_EQ(t.log.ev.size(), 1u);
    EXPECT_THAT(t.log.ev[0], StartsWith("draw 1 "));
    EXPECT_EQ(t.g.hand_count(1), 7);  // no discard until the person clicks
    EXPECT_EQ(t.g.hand(1, 8) != 0, true);
}

// A move of the slots given, in that order.
Move M(MoveKind kind, std::initializer_list<int32_t> slots, int32_t onto = 0) {
    Move m;
    m.kind = kind;
    for (const int32_t s : slots) m.slot[static_cast<size_t>(m.n++)] = s;
    m.onto = onto;
    return m;
}

struct StepCase {
    const char* name;
    std::vector<Move> steps;
    std::vector<std::string> events;
};
void PrintTo(const StepCase& k, std::ostream* os) {
    *os << k.name;
}

// Seat 2 holds three 3s (slots 2-4), a 7 (slot 5), a 4 (slot 6) that lays off onto a run 5-6-7
// and a king as its turn card.
const StepCase kStepCases[] = {
    {"NoStepsOnlyDiscards", {}, {"discard 2 10"}},
    {"PonOfItsThree", {M(MoveKind::Pon, {2, 3, 4})}, {"meld 2 k2 3,16,29", "discard 2 10"}},
    {"PonInAnotherOrder", {M(MoveKind::Pon, {4, 2, 3})}, {"meld 2 k2 29,3,16", "discard 2 10"}},
    {"RejectedStepEndsThePhase",
     {M(MoveKind::Pon, {1, 2, 3}), M(MoveKind::Pon, {2, 3, 4})},  // the 10 makes no ﾎﾟﾝ
     {"discard 2 10"}},
    {"EmptySlotIsRejected", {M(MoveKind::Kan, {8, 2, 3, 4})}, {"discard 2 10"}},
    {"SameSlotTwiceIsRejected", {M(MoveKind::Pon, {2, 2, 3})}, {"discard 2 10"}},
    {"ADiscardIsNoMeld", {M(MoveKind::Discard, {6})}, {"discard 2 10"}},
    {"SevenAfterPon",
     {M(MoveKind::Pon, {2, 3, 4}), M(MoveKind::Seven, {5})},
     {"meld 2 k2 3,16,29", "meld 2 k4 46", "discard 2 10"}},
    {"NotASeven", {M(MoveKind::Seven, {6})}, {"discard 2 10"}},
    {"LayOffNeedsAMeldFirst", {M(MoveKind::LayOffRun, {6}, C(5, 1))}, {"discard 2 10"}},
    {"LayOffAfterPon",
     {M(MoveKind::Pon, {2, 3, 4}), M(MoveKind::LayOffRun, {6}, C(5, 1))},
     {"meld 2 k2 3,16,29", "meld 2 k6 4", "discard 2 10"}},
    {"LayOffNextToACardNotInTheRun",
     {M(MoveKind::Pon, {2, 3, 4}), M(MoveKind::LayOffRun, {6}, C(3, 1))},
     {"meld 2 k2 3,16,29", "discard 2 10"}},
    {"LayOffOfTheWrongKind",
     {M(MoveKind::Pon, {2, 3, 4}), M(MoveKind::LayOffGroup, {6}, 4)},
     {"meld 2 k2 3,16,29", "discard 2 10"}},
};

class PlayerSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PlayerSteps, EngineMakesOnlyStepsTheTestsAllow) {
    const StepCase& k = GetParam();
    Table t;
    t.hand(2, {C(10, 1), C(3, 1), C(3, 2), C(3, 3), C(7, 4), C(4, 1)});
    t.turn_card(2, C(13, 2));
    t.run_on_table({C(5, 1), C(6, 1), C(7, 1)});
    t.g.turn = 2;
    ScriptedPlayer& p2 = seat(t, 2);
    p2.steps = k.steps;

    EngineProbe::meld_phase(t.e);
    EngineProbe::own_discard(t.e);

    EXPECT_EQ(t.log.ev, k.events);
    EXPECT_EQ(t.held(2), t.g.hand_count(2));
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerSteps, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Player, InvalidDiscardSlotDiscardsTheFirstCardHeld) {
    Table t;
    t.hand(2, {C(10, 1), C(3, 1), C(13, 2)});
    t.g.hand(2, 1) = 0;  // slot 1 empty
    t.g.hand_count(2) = 2;
    t.g.turn = 2;
    ScriptedPlayer& p2 = seat(t, 2);
    p2.discard_slot = 1;
    EngineProbe::own_discard(t.e);
    EXPECT_THAT(t.log.ev, ElementsAre("discard 2 " + std::to_string(C(3, 1))));
}

TEST(Player, WholeGameOfDecliningPlayersMakesNoCallsAndNoMelds) {
    Table t;
    ScriptedPlayer* players[kPlayers + 1] = {};
    for (int p = 1; p <= kPlayers; ++p) players[p] = &seat(t, p);
    EngineProbe::start_game(t.e);

    EXPECT_EQ(t.g.game_over, 1);
    int discards = 0;
    for (const std::string& e : t.log.ev) {
        EXPECT_THAT(e, ::testing::Not(StartsWith("meld"))) << e;
        if (e.rfind("call", 0) == 0) {
            EXPECT_THAT(e, ::testing::HasSubstr(" tietoi ")) << e;
        }
        discards += e.rfind("discard", 0) == 0;
    }
    int asked_discards = 0;
    for (int p = 1; p <= kPlayers; ++p) asked_discards += players[p]->discards;
    EXPECT_EQ(asked_discards, discards);
    EXPECT_GT(discards, 8);
    for (const std::string& m : t.view.messages) EXPECT_THAT(m, ::testing::Not(StartsWith("確認")));
}

TEST(Player, SeatViewHidesTheOtherHands) {
    Table t;
    t.hand(1, {C(1, 1), C(2, 1)});
    t.hand(2, {C(5, 2)});
    t.g.used_card(C(9, 1)) = -1;
    GameState visible;
    SeatView(t.g, 2).copy_visible(visible);
    EXPECT_EQ(visible.hand(2, 1), C(5, 2));
    EXPECT_EQ(visible.hand(1, 1), 0);
    EXPECT_EQ(visible.hand(1, 2), 0);
    EXPECT_EQ(visible.hand_count(1), 2);  // counts are public
    EXPECT_EQ(visible.used_card(C(9, 1)), 0);
}

}  // namespace
}  // namespace kavalo
