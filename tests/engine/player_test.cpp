// The engine asks each seat's Player for its choices: calls, melds and the discard.

#include "engine/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "invariant_checker.h"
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

// The engine takes ownership. Moving the unique_ptr leaves the object where it is, so the
// reference holds for as long as the engine keeps this player.
ScriptedPlayer& seat(Table& t, int p) {
    auto player = std::make_unique<ScriptedPlayer>();
    ScriptedPlayer& ref = *player;
    t.e.set_player(p, std::move(player));
    return ref;
}

// Seat 2 can ﾎﾟﾝ seat 1's 3 with its slots 2 and 3.
void pon_offered_to_seat_two(Table& t) {
    // The 5 is the one card of the discard's suit, too little for a run with the 3, so a ﾎﾟﾝ is
    // the call to expect. Slot 1 holds the 10 that the default discard_slot throws.
    t.hand(2, {C(10, 1), C(3, 1), C(3, 2), C(12, 4), C(9, 2), C(5, 3), C(1, 4)});
    t.discarded(1, C(3, 3));
}

TEST(Player, DecliningACallDrawsInsteadAndDiscardsTheChosenSlot) {
    Table t;
    pon_offered_to_seat_two(t);
    ScriptedPlayer& p2 = seat(t, 2);
    EngineProbe::play_one_turn(t.e);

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
    EngineProbe::play_one_turn(t.e);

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
    EngineProbe::play_one_turn(t.e);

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
    EngineProbe::play_one_turn(t.e);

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
    // The complete log expected, with cards by number: the 3s of suits 1, 2 and 3 are 3, 16 and
    // 29, the 7 of suit 4 is 46.
    std::vector<std::string> events;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StepCase; failures then show the case name instead of raw bytes.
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

// The case names become test names, so they must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Player, PlayerSteps, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The moves of a seat's own turn, every one listed once: seat 2 holds 3 3 3 of suits 1-3, the 7
// of suit 4, the 4 of suit 1 (next to the run 5-6-7 of suit 1), the 10 of suit 1 and the king
// of suit 2 as its turn card, with a meld of its own down and the 4s' group on the table.
TEST(Player, LegalMovesOfAnOwnTurn) {
    Table t;
    t.hand(2, {C(10, 1), C(3, 1), C(3, 2), C(3, 3), C(7, 4), C(4, 1)});
    t.turn_card(2, C(13, 2));
    t.run_on_table({C(5, 1), C(6, 1), C(7, 1)});
    t.group_on_table(4);
    t.g.has_meld(2) = 1;
    t.g.turn = 2;
    std::vector<std::string> got;
    for (const Move& m : t.e.legal_moves(2)) got.push_back(to_string(m));
    EXPECT_THAT(got, ::testing::ElementsAre("pon 2,3,4", "7 5", "group 6 onto 4",
                                            "run 6 onto " + std::to_string(C(5, 1)), "discard 1",
                                            "discard 2", "discard 3", "discard 4", "discard 5",
                                            "discard 6", "discard 8"));
    // With two cards to keep after the discard a ﾎﾟﾝ would use the card to discard.
    t.g.hand_count(2) = 2;
    got.clear();
    for (const Move& m : t.e.legal_moves(2)) got.push_back(to_string(m));
    EXPECT_EQ(got.front(), "7 5");
    EXPECT_TRUE(t.e.legal_moves(3).empty());  // not seat 3's turn
}

// A seat that plays by itself may lay one 7 of those it holds and keep the others; the rules
// player lays them all.
TEST(Player, ASeatMayLayJustOneOfItsSevens) {
    for (const bool rules : {false, true}) {
        SCOPED_TRACE(rules ? "rules" : "one 7");
        Table t;
        t.hand(2, {C(7, 1), C(10, 1), C(7, 3), C(2, 2), C(5, 4)});
        t.turn_card(2, C(13, 2));
        t.g.turn = 2;
        if (!rules) {
            ScriptedPlayer& p2 = seat(t, 2);
            p2.steps = {M(MoveKind::Seven, {3})};
            p2.discard_slot = 8;
        }
        const std::vector<Move> legal = t.e.legal_moves(2);
        for (const int32_t s : {1, 3}) {
            EXPECT_NE(std::find(legal.begin(), legal.end(), M(MoveKind::Seven, {s})), legal.end())
                << s;
        }
        EXPECT_NE(std::find(legal.begin(), legal.end(), M(MoveKind::Seven, {1, 3})), legal.end());
        EngineProbe::meld_phase(t.e);
        EXPECT_EQ(t.log.ev.at(0), rules ? "meld 2 k4 7,33" : "meld 2 k4 33");
        EXPECT_EQ(t.g.hand_count(2), rules ? 3 : 4);
        EXPECT_EQ(t.g.has_meld(2), 1);
    }
}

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
    // Indexed by seat from 1; entry 0 stays null.
    ScriptedPlayer* players[kPlayers + 1] = {};
    for (int p = 1; p <= kPlayers; ++p) players[p] = &seat(t, p);
    EngineProbe::start_game(t.e);

    EXPECT_EQ(t.g.game_over, 1);
    int discards = 0;
    for (const std::string& e : t.log.ev) {
        EXPECT_THAT(e, ::testing::Not(StartsWith("meld"))) << e;
        // A tietoi call is let through even though these players decline; any other call fails the
        // test.
        if (e.rfind("call", 0) == 0) {
            EXPECT_THAT(e, ::testing::HasSubstr(" tietoi ")) << e;
        }
        discards += e.rfind("discard", 0) == 0;
    }
    int asked_discards = 0;
    for (int p = 1; p <= kPlayers; ++p) asked_discards += players[p]->discards;
    // Each logged discard must answer one question to a player, with none skipped or asked twice.
    EXPECT_EQ(asked_discards, discards);
    EXPECT_GT(discards, 8);
    // The yes/no questions to the person begin with 確認, as in the ﾎﾟﾝ question above; none may
    // appear when a player holds seat 1.
    for (const std::string& m : t.view.messages) EXPECT_THAT(m, ::testing::Not(StartsWith("確認")));
}

TEST(Player, SeatViewHidesTheOtherHands) {
    Table t;
    t.hand(1, {C(1, 1), C(2, 1)});
    t.hand(2, {C(5, 2)});
    // Marks a card as out of the stock. Seat 2 must see 0 there, or the mark would reveal a card
    // it cannot see.
    t.g.used_card(C(9, 1)) = -1;
    GameState visible;
    SeatView(t.g, 2).copy_visible(visible);
    EXPECT_EQ(visible.hand(2, 1), C(5, 2));
    EXPECT_EQ(visible.hand(1, 1), 0);
    EXPECT_EQ(visible.hand(1, 2), 0);
    EXPECT_EQ(visible.hand_count(1), 2);  // counts are public
    EXPECT_EQ(visible.used_card(C(9, 1)), 0);
}

// Plays a seat by itself with moves drawn at random from the engine's own list for the seat,
// and checks that each one was carried out.
class LegalMovesSeat : public Player {
  public:
    LegalMovesSeat(const Engine& e, uint64_t seed) : e_(e), rng_(seed) {}

    int calls = 0, passes = 0, melds = 0, single_sevens = 0, lay_offs = 0, discards = 0;
    int wrong = 0;  // a list that did not match, or a move not carried out

    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override {
        ++calls;
        wrong += moves != e_.legal_moves(seat.seat()) || moves.back() != Move::pass();
        const Move m = pick(moves);
        passes += m.kind == MoveKind::Pass;
        return m;
    }
    void begin_meld_phase(const SeatView& seat) override { expect_count_ = seat.hand_count(3); }
    Move next_meld(const SeatView& seat) override {
        wrong += seat.hand_count(3) != expect_count_;
        std::vector<Move> options{Move::pass()};
        for (const Move& m : e_.legal_moves(seat.seat())) {
            if (meld_kind(m) != 0) options.push_back(m);
        }
        wrong += options.size() > 1 && seat.hand_count(3) < 1;
        const Move m = pick(options);
        if (m.kind != MoveKind::Pass) {
            ++melds;
            single_sevens += m.kind == MoveKind::Seven && m.n == 1 && sevens(seat) > 1;
            lay_offs += m.kind == MoveKind::LayOffGroup || m.kind == MoveKind::LayOffRun;
            expect_count_ = seat.hand_count(3) - std::min(m.n, seat.hand_count(3));
        }
        return m;
    }
    Move choose_discard(const SeatView& seat) override {
        std::vector<Move> out;
        for (const Move& m : e_.legal_moves(seat.seat())) {
            if (m.kind == MoveKind::Discard) out.push_back(m);
        }
        wrong += out.empty();
        ++discards;
        return out.empty() ? Move::pass() : pick(out);
    }

  private:
    Move pick(const std::vector<Move>& moves) {
        return moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng_)];
    }
    static int sevens(const SeatView& seat) {
        int n = 0;
        for (int s = 1; s <= kSlots; ++s) n += is_seven(seat.hand(s));
        return n;
    }
    const Engine& e_;
    std::mt19937_64 rng_;
    int32_t expect_count_ = 0;
};

// Whole matches with seat 3 played from its legal moves alone, the table checked after every
// event; the rules seats and the flow take it as any other seat.
TEST(Player, AMatchWithAScriptedSeatThreeKeepsTheTableWhole) {
    int calls = 0, passes = 0, melds = 0, single_sevens = 0, lay_offs = 0, discards = 0;
    for (const uint64_t seed : {3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Simulation sim(seed, 1);
        auto scripted = std::make_unique<LegalMovesSeat>(sim.engine(), seed * 7);
        LegalMovesSeat& seat3 = *scripted;
        sim.set_player(3, std::move(scripted));
        InvariantChecker check(sim.engine());
        sim.set_listener(&check);
        const SimSummary s = sim.run();
        EXPECT_EQ(check.failures, 0) << check.first_failure;
        EXPECT_EQ(s.matches, 1);
        EXPECT_EQ(s.games, 10);
        EXPECT_EQ(seat3.wrong, 0);
        EXPECT_GT(seat3.discards, 10);
        calls += seat3.calls;
        passes += seat3.passes;
        melds += seat3.melds;
        single_sevens += seat3.single_sevens;
        lay_offs += seat3.lay_offs;
        discards += seat3.discards;
    }
    EXPECT_GT(calls, passes);
    EXPECT_GT(passes, 0);
    EXPECT_GT(melds, 10);
    EXPECT_GT(single_sevens, 0);
    EXPECT_GT(lay_offs, 0);
    RecordProperty("seat3_discards", discards);
}

}  // namespace
}  // namespace kavalo
