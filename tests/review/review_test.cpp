// The review of a seat's decisions: it reads only what the seat saw, is the same for a seed
// whatever the number of threads, stops when cancelled, and marks by its thresholds; the
// capture at seat 1 of a simulated match hands it every decision with a choice.

#include "review/review.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "common/hidden_cards.h"
#include "engine/computer_player.h"
#include "engine/strong_player.h"
#include "review/capture.h"
#include "sim/simulator.h"

namespace kavalo {
namespace {

// A budget small enough for a test, large enough for several chunks per decision.
ReviewOptions small_budget(int threads = 2) {
    ReviewOptions o;
    // Only the thread count comes from the argument, so budgets made with different counts differ
    // in nothing else and their reviews can be compared exactly.
    o.threads = threads;
    o.most_games = 1200;
    o.most_turns = 12000;
    o.least_worlds = 48;  // more than the chunks played before the budget is set
    return o;
}

// Seat 1's decisions in seed's first match, seat 1 on the rules.
std::vector<Decision> decisions_of(uint64_t seed, int matches = 1) {
    Simulation sim(seed, matches);
    auto capture = std::make_unique<DecisionCapture>(std::make_unique<ComputerPlayer>());
    // The raw pointer is taken before the move below empties `capture`; it stays good as long as
    // the simulation keeps the player.
    DecisionCapture* kept = capture.get();
    sim.set_player(1, std::move(capture));
    sim.run();
    // The decisions go into the return value before `sim`, and the player it was given, are
    // destroyed at the closing brace.
    return kept->decisions();
}

// A decision with the whole table, hidden cards included: the rules decide at seat 1 and the
// first decision at each point with a choice is kept with the engine's state then.
struct TrueDecision {
    // A full copy, so it outlives the simulation it was taken from.
    GameState real;
    // Kept beside the state because SeatView takes it as an argument of its own when the view is
    // built again.
    int32_t offer_first = 0;
    TurnPoint point = TurnPoint::Discard;
    std::vector<Move> moves;
    Move made;
};

// Each answer it returns is the one `rules_` gave, so the recording does not change the course of
// the match. It holds references to the engine and to the caller's list, and both must outlive it;
// since the list lies outside, several simulations can fill it one after another.
class TrueStateCapture : public Player {
  public:
    TrueStateCapture(const Engine& e, std::vector<TrueDecision>& out) : e_(e), out_(out) {}
    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override {
        const Move m = rules_.choose_call(seat, moves);
        // A pass is kept as it is; for a call the first listed move stands in, so the kept move is
        // sure to be in the list. The rules' own answer is still what is returned. `moves` must
        // not be empty when the rules call.
        keep(seat, TurnPoint::Offer, moves, m.kind == MoveKind::Pass ? m : moves.front());
        return m;
    }
    void begin_meld_phase(const SeatView& seat) override { rules_.begin_meld_phase(seat); }
    Move next_meld(const SeatView& seat) override {
        std::vector<Move> moves;
        for (const Move& m : turn_moves(seat)) {
            if (meld_kind(m) != 0) moves.push_back(m);
        }
        // The pass makes one possible meld a choice: one meld and the pass are two moves and are
        // kept, while no meld leaves the pass alone, which `keep` drops.
        moves.push_back(Move::pass());
        const Move m = rules_.next_meld(seat);
        // An answer with meld kind 0 is recorded as the pass added above, so the kept move is in
        // the list here too.
        keep(seat, TurnPoint::MeldPhase, moves, meld_kind(m) != 0 ? m : Move::pass());
        return m;
    }
    Move choose_discard(const SeatView& seat) override {
        std::vector<Move> moves;
        for (const Move& m : turn_moves(seat)) {
            if (m.kind == MoveKind::Discard) moves.push_back(m);
        }
        const Move m = rules_.choose_discard(seat);
        // Recorded before the method returns its answer, so the engine's state is still the one
        // the discard was chosen in.
        keep(seat, TurnPoint::Discard, moves, m);
        return m;
    }

  private:
    void keep(const SeatView& seat, TurnPoint point, const std::vector<Move>& moves,
              const Move& made) {
        if (moves.size() < 2) return;
        // One decision for each point over all simulations that share the list, so a later match
        // adds only points still lacking.
        for (const TrueDecision& d : out_) {
            if (d.point == point) return;
        }
        out_.push_back({e_.state(), seat.offer_first(), point, moves, made});
    }
    const Engine& e_;
    std::vector<TrueDecision>& out_;
    ComputerPlayer rules_;
};

// Compares the doubles with EXPECT_EQ and not EXPECT_DOUBLE_EQ: even a last-bit difference, as
// from adding results in another order, must fail.
void expect_same_review(const DecisionReview& a, const DecisionReview& b) {
    // The loop indexes `b` by the size of `a`, so unequal sizes must stop here. The ASSERT leaves
    // this helper only; the calling test goes on.
    ASSERT_EQ(a.choices.size(), b.choices.size());
    EXPECT_EQ(a.worlds, b.worlds);
    EXPECT_EQ(a.turns, b.turns);
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.made, b.made);
    for (size_t i = 0; i < a.choices.size(); ++i) {
        EXPECT_EQ(a.choices[i].move, b.choices[i].move) << i;
        EXPECT_EQ(a.choices[i].expected, b.choices[i].expected) << i;
        EXPECT_EQ(a.choices[i].error, b.choices[i].error) << i;
    }
    EXPECT_EQ(a.loss, b.loss);
}

TEST(Review, HiddenCardsDealtAgainLeaveEveryPointsReviewAsItWas) {
    std::vector<TrueDecision> found;
    // Goes on to the next seed only while a point is lacking: if seed 1 gives a meld phase and a
    // discard but no offer, seed 2 is played for the offer.
    for (uint64_t seed = 1; seed <= 6 && found.size() < 3; ++seed) {
        Simulation sim(seed, 1);
        sim.set_player(1, std::make_unique<TrueStateCapture>(sim.engine(), found));
        sim.run();
    }
    ASSERT_EQ(found.size(), 3u) << "an offer, a meld phase and a discard with a choice";
    const ReviewOptions options = small_budget();
    for (const TrueDecision& t : found) {
        SCOPED_TRACE(static_cast<int>(t.point));
        const GameState other = deal_hidden_again(t.real, 1, 17);
        // Without this the two tables could be the same, and equal reviews would prove nothing.
        ASSERT_NE(other.hand, t.real.hand) << "the hidden cards moved";
        // Both decisions are built through seat 1's view, one from the real table and one from the
        // table dealt again, with the same point, moves and move made. What differs between them
        // is only what the seat cannot see.
        const Decision a =
            decision_at(SeatView(t.real, 1, t.offer_first), t.point, t.moves, t.made);
        const Decision b = decision_at(SeatView(other, 1, t.offer_first), t.point, t.moves, t.made);
        EXPECT_EQ(a.table.hand, b.table.hand);
        EXPECT_EQ(a.table.used_card, b.table.used_card);
        const DecisionReview ra = review_decision(a, options);
        // Two reviews that were not played out would also compare equal, so the first must have
        // been sampled.
        ASSERT_TRUE(ra.sampled);
        // With least_worlds at 48 this asks for more than 47, that is 48 worlds or more.
        EXPECT_GT(ra.worlds, options.least_worlds - 1);
        expect_same_review(ra, review_decision(b, options));
    }
}

TEST(Review, ASeedGivesOneReviewWhateverTheThreadsAndAnotherSeedAnother) {
    const std::vector<Decision> all = decisions_of(2);
    ASSERT_GE(all.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DecisionReview one = review_decision(all[i], small_budget(1));
        ASSERT_TRUE(one.sampled);
        EXPECT_GT(one.worlds, 4 * small_budget().chunk_worlds) << "chunks after the first four";
        expect_same_review(one, review_decision(all[i], small_budget(5)));
        // A second run on one thread shows that nothing left over from the earlier reviews changes
        // the result.
        expect_same_review(one, review_decision(all[i], small_budget(1)));
        ReviewOptions other = small_budget(1);
        other.seed = 2;
        const DecisionReview r = review_decision(all[i], other);
        // One choice with another expected result is enough; some may come out equal under both
        // seeds.
        bool differs = false;
        for (size_t c = 0; c < r.choices.size(); ++c) {
            differs = differs || r.choices[c].expected != one.choices[c].expected;
        }
        EXPECT_TRUE(differs);
    }
}

TEST(Review, TheFlagStopsAReviewBeforeOrBetweenDecisions) {
    const std::vector<Decision> all = decisions_of(3);
    ASSERT_GE(all.size(), 3u);
    std::atomic<bool> cancel{true};
    // The flag is already up when the review starts, so not one world may be played.
    const DecisionReview none = review_decision(all.front(), small_budget(), &cancel);
    EXPECT_TRUE(none.cancelled);
    EXPECT_EQ(none.worlds, 0);
    EXPECT_TRUE(review_decisions(all, small_budget(), &cancel).cancelled);

    cancel = false;
    int calls = 0;
    // The callback raises the flag after the first decision, so the review must stop before the
    // second: one call, one decision, though `total` still counts all of them.
    const Review part = review_decisions(all, small_budget(), &cancel, [&](int done, int total) {
        ++calls;
        EXPECT_EQ(done, 1);
        EXPECT_EQ(total, static_cast<int>(all.size()));
        cancel = true;
    });
    EXPECT_TRUE(part.cancelled);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(part.decisions(), 1);
    // The game it stopped in is not whole, unless it stopped at a game's first decision.
    ASSERT_EQ(part.games.size(), 1u);
    // If the first two decisions are both of game 1, that game is cut short and marked cancelled;
    // if the second belongs to game 2, game 1 was complete. Comparing the game alone is enough
    // because only one match was captured.
    EXPECT_EQ(part.games.front().cancelled, all[1].game == all[0].game);
}

// A decision that cannot have been made (as from a damaged record) is played out nowhere.
TEST(Review, ADecisionTheSeatCouldNotMakeIsNotPlayedOut) {
    const std::vector<Decision> all = decisions_of(2);
    // Returns a copy that the cases below can alter. ADD_FAILURE does not stop the test, hence the
    // empty decision as a way out.
    auto first = [&](TurnPoint point) {
        for (const Decision& d : all) {
            if (d.point == point) return d;
        }
        ADD_FAILURE() << "no decision at point " << static_cast<int>(point);
        return Decision{};
    };
    const Decision discard = first(TurnPoint::Discard);
    const Decision meld = first(TurnPoint::MeldPhase);
    // The unaltered discard is played out, so a refusal below comes from the one thing the case
    // changed.
    ASSERT_TRUE(review_decision(discard, small_budget()).sampled);
    struct Case {
        const char* what;
        Decision d;
    };
    std::vector<Case> cases;
    for (const int32_t seat : {0, 5, -1}) {
        Decision d = discard;
        d.seat = seat;
        cases.push_back({"a seat of no table", d});
    }
    Decision empty_slot = discard;
    empty_slot.made = Move::discard(0);
    cases.push_back({"a discard of no card", empty_slot});
    Decision far_slot = discard;
    // Only the list is altered and the move made stays good, so each listed move has to be checked
    // and not just the one chosen.
    far_slot.moves.push_back(Move::discard(9));
    cases.push_back({"a slot past the hand", far_slot});
    Decision meld_at_discard = discard;
    meld_at_discard.made = meld.moves.front();
    cases.push_back({"a meld at the discard", meld_at_discard});
    Decision call_in_turn = meld;
    call_in_turn.made = Move::meld(MoveKind::Pon, MeldSlots{}, true);
    cases.push_back({"a call in the meld phase", call_in_turn});
    Decision call_unoffered = discard;
    call_unoffered.point = TurnPoint::Offer;
    // The moves and the pass fit an offer; what is wrong is that the table, taken from a discard
    // decision, has no discard on offer.
    call_unoffered.offer_first = 0;
    call_unoffered.moves = {Move::meld(MoveKind::Pon, MeldSlots{}, true), Move::pass()};
    call_unoffered.made = Move::pass();
    cases.push_back({"a call with no discard on offer", call_unoffered});
    for (const Case& c : cases) {
        const DecisionReview r = review_decision(c.d, small_budget());
        EXPECT_FALSE(r.sampled) << c.what;
        EXPECT_EQ(r.worlds, 0) << c.what;
    }
}

// A turn as Engine::legal_moves lists it, melds and discards together: a discard there ends
// the meld phase with that card, and plays out as the same discard at the discard point.
TEST(Review, ADiscardAmongATurnsMeldsPlaysAsTheDiscardItself) {
    const std::vector<Decision> all = decisions_of(4);
    int compared = 0;
    for (const Decision& d : all) {
        if (d.point != TurnPoint::Discard || compared == 3) continue;
        ++compared;
        const SeatView seat(d.table, 1);
        // Both calls get the same view, moves and last two arguments, so only the point can make
        // the outcomes differ.
        const MoveOutcomes at_discard = play_out_moves(seat, TurnPoint::Discard, d.moves, 24, 5);
        const MoveOutcomes in_turn = play_out_moves(seat, TurnPoint::MeldPhase, d.moves, 24, 5);
        ASSERT_TRUE(in_turn.sampled);
        EXPECT_EQ(in_turn.outcome, at_discard.outcome);
        EXPECT_EQ(in_turn.turns, at_discard.turns);
    }
    // Fails if the match had fewer than three discards with a choice, when the loop above would
    // have compared too little.
    EXPECT_EQ(compared, 3);

    for (const Decision& d : all) {
        if (d.point != TurnPoint::MeldPhase) continue;
        Decision turn = d;
        for (const Move& m : turn_moves(SeatView(d.table, 1))) {
            if (m.kind == MoveKind::Discard) turn.moves.push_back(m);
        }
        // The last discard appended becomes the move made, so it stands behind the meld phase's
        // own moves in the list.
        turn.made = turn.moves.back();
        const DecisionReview r = review_decision(turn, small_budget());
        ASSERT_TRUE(r.sampled);
        EXPECT_EQ(r.choices.size(), turn.moves.size());
        // `made` is an index into the choices, not a move; it must lead back to the discard.
        EXPECT_EQ(r.choices[static_cast<size_t>(r.made)].move, turn.made);
        // One meld phase is enough; returning here also skips the failure at the end.
        return;
    }
    ADD_FAILURE() << "no meld phase with a choice";
}

TEST(Review, MarksFollowTheThresholds) {
    ReviewOptions o;
    o.doubtful_loss = 40;
    o.bad_loss = 150;
    // Both thresholds belong to the heavier mark: 39.9 is unmarked and 40 doubtful, 149.9 doubtful
    // and 150 bad.
    const struct {
        double loss;
        Mark mark;
    } cases[] = {{0, Mark::None},         {39.9, Mark::None}, {40, Mark::Doubtful},
                 {149.9, Mark::Doubtful}, {150, Mark::Bad},   {2000, Mark::Bad}};
    for (const auto& c : cases) EXPECT_EQ(mark_for(c.loss, o), c.mark) << c.loss;
}

// A whole match reviewed: every decision in the capture's order and grouping, each review's
// best the lowest expected result, its loss the move made's distance from it and its mark
// that of the loss; the figures of the games and of the match add up from the decisions.
TEST(Review, AMatchReviewedHoldsEachDecisionWithItsBestLossAndMark) {
    const std::vector<Decision> all = decisions_of(4, 2);
    ASSERT_FALSE(all.empty());
    // Makes sure that the second match is there, or the figures by match below would test only
    // one.
    EXPECT_EQ(all.back().match, 2);
    int last_done = 0;
    ReviewOptions o = small_budget(3);
    o.doubtful_loss = 5;  // low, so that both marks come up in a match
    o.bad_loss = 30;
    const Review review = review_decisions(all, o, nullptr, [&](int done, int) {
        EXPECT_EQ(done, last_done + 1);
        last_done = done;
    });
    ASSERT_FALSE(review.cancelled);
    ASSERT_EQ(review.decisions(), static_cast<int>(all.size()));
    // `k` runs on through all games while `i` starts again in each: after a first game of 12
    // decisions, the second game's decision 0 is `all[12]`.
    size_t k = 0;
    int agreed = 0, marks[3] = {};
    double lost = 0;
    for (const GameReview& g : review.games) {
        EXPECT_FALSE(g.cancelled);
        double game_lost = 0;
        for (size_t i = 0; i < g.decisions.size(); ++i, ++k) {
            const DecisionReview& r = g.decisions[i];
            const Decision& d = all[k];
            EXPECT_EQ(g.match, d.match);
            EXPECT_EQ(g.game, d.game);
            ASSERT_TRUE(r.sampled);
            ASSERT_EQ(r.choices.size(), d.moves.size()) << "the move made is one of the moves";
            EXPECT_EQ(r.choices[static_cast<size_t>(r.made)].move, d.made);
            for (const ChoiceReview& c : r.choices) {
                EXPECT_LE(r.choices[static_cast<size_t>(r.best)].expected, c.expected);
            }
            // Lower expected results are better, so the loss is never negative: a move made at 62
            // against a best of 50 loses 12, which with the thresholds 5 and 30 is doubtful.
            EXPECT_DOUBLE_EQ(r.loss, r.choices[static_cast<size_t>(r.made)].expected -
                                         r.choices[static_cast<size_t>(r.best)].expected);
            EXPECT_GE(r.loss, 0);
            EXPECT_EQ(r.mark, mark_for(r.loss, o));
            EXPECT_EQ(g.curve()[i], r.choices[static_cast<size_t>(r.made)].expected);
            agreed += r.agreed();
            ++marks[static_cast<int>(r.mark)];
            game_lost += r.loss;
        }
        EXPECT_DOUBLE_EQ(g.points_lost(), game_lost);
        lost += game_lost;
    }
    EXPECT_DOUBLE_EQ(review.points_lost(), lost);
    // Each match on its own: its games' figures, its graph decision after decision.
    double both = 0;
    for (const int32_t m : {1, 2}) {
        int n = 0, agreed_in = 0;
        double lost_in = 0;
        std::vector<double> curve;
        for (const GameReview& g : review.games) {
            if (g.match != m) continue;
            n += g.played();
            agreed_in += g.agreed();
            lost_in += g.points_lost();
            for (const double v : g.curve()) curve.push_back(v);
        }
        // Guards the division by `n` in the next check.
        ASSERT_GT(n, 0) << m;
        EXPECT_DOUBLE_EQ(review.agreement(m), 100.0 * agreed_in / n) << m;
        EXPECT_DOUBLE_EQ(review.points_lost(m), lost_in) << m;
        EXPECT_EQ(review.curve(m), curve) << m;
        both += lost_in;
    }
    EXPECT_DOUBLE_EQ(both, lost);
    // The whole agreement is taken over all decisions and is not the mean of the matches: 30 of 40
    // and 45 of 50 give 75 of 90, about 83.3, not 82.5.
    EXPECT_DOUBLE_EQ(review.agreement(), 100.0 * agreed / review.decisions());
    // Without both marks and some agreement in the match, the sums above could hold with those
    // cases never met.
    EXPECT_GT(marks[1], 0);
    EXPECT_GT(marks[2], 0);
    EXPECT_GT(agreed, 0);
}

TEST(Review, TheCaptureKeepsEveryChoiceOfTheSeatAndNoneWithoutOne) {
    const std::vector<Decision> all = decisions_of(5);
    ASSERT_FALSE(all.empty());
    int points[3] = {};
    int32_t game = 0;
    for (const Decision& d : all) {
        EXPECT_EQ(d.seat, 1);
        EXPECT_EQ(d.match, 1);
        EXPECT_GE(d.moves.size(), 2u);
        EXPECT_GE(d.game, game) << "in the order of the games";
        game = d.game;
        ++points[static_cast<int>(d.point)];
        // Nothing of the other hands is kept.
        for (int p = 2; p <= kPlayers; ++p) {
            // An unseen card reads as 0 in the kept table.
            for (int s = 1; s <= kSlots; ++s) EXPECT_EQ(d.table.hand(p, s), 0);
        }
        bool legal = false;
        for (const Move& m : d.moves) legal = legal || m == d.made;
        EXPECT_TRUE(legal) << to_string(d.made);
    }
    // Offers are counted but not asked for; only melds and discards must have come up.
    EXPECT_GT(points[static_cast<int>(TurnPoint::MeldPhase)], 0);
    EXPECT_GT(points[static_cast<int>(TurnPoint::Discard)], 0);
    // The last decision is of game 10, so the capture went on to the end of the match.
    EXPECT_EQ(game, 10);
}

}  // namespace
}  // namespace kavalo
