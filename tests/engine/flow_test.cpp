// The game flow: the starting player, the stock running out, the drawn game, the timer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "table_fixture.h"

namespace kavalo {
namespace {

using ::testing::ElementsAre;

// With no winner yet, start_chosen picks the first seat from the random source. Once winner is
// set, that seat starts.
TEST(Flow, FirstGameStartsAtRandomThenTheLastWinnerStarts) {
    std::set<std::string> firsts;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Table t;
        t.rnd = SeededRandom(seed);
        t.e.table_load();
        t.e.start_chosen();
        ASSERT_FALSE(t.log.ev.empty());
        firsts.insert(t.log.ev[0]);
    }
    // The set drops repeats and sorts the strings, so this passes only if each of the four seats
    // came up at least once in the 40 seeds.
    EXPECT_THAT(firsts, ElementsAre("deal g1 first1", "deal g1 first2", "deal g1 first3",
                                    "deal g1 first4"));

    for (int w = 1; w <= 4; ++w) {
        Table t;
        t.e.table_load();
        t.g.winner = w;
        t.e.start_chosen();
        EXPECT_EQ(t.log.ev[0], "deal g1 first" + std::to_string(w));
    }
}

// The drawn card is the one already in slot 8: C(13, 4) = 3 * 13 + 13 = 52. Taking it brings
// stock_left from 1 to 0, which triggers the refill.
TEST(Flow, FirstExhaustionTurnsThePileIntoTheStock) {
    Table t;
    for (int c = 1; c <= 23; ++c) t.discarded(1, c);
    t.g.turn = 2;
    t.hand(2, {C(1, 4), C(2, 4)});
    t.turn_card(2, C(13, 4));
    t.g.stock_left = 1;
    EngineProbe::draw_from_stock(t.e);

    EXPECT_THAT(t.log.ev, ElementsAre("draw 2 52", "refill 23"));
    EXPECT_EQ(t.d.stock_label, 0);  // shown until the next draw
    EXPECT_EQ(t.g.stock_out_count, 1);
    EXPECT_EQ(t.g.stock_left, 23);
    EXPECT_EQ(t.g.discard_count, 0);
    for (int i = 1; i <= 24; ++i) EXPECT_EQ(t.g.discard_pile(i), 0);
    for (int c = 1; c <= 23; ++c) EXPECT_EQ(t.g.used_card(c), 0) << c;
    // Only pile cards return to the stock; the card just drawn stays marked as used.
    EXPECT_EQ(t.g.used_card(C(13, 4)), -1);
}

// One draw short of the second exhaustion: the pile has already been turned once and one stock
// card is left. The three pile cards would show a wrong second refill, as discard_count would drop
// to 0.
struct Exhausted : ::testing::Test {
    Table t;
    void SetUp() override {
        for (int c : {1, 2, 3}) t.discarded(4, c);
        t.g.stock_out_count = 1;
        t.g.stock_left = 1;
        t.g.winner = 3;  // of the game before
        t.g.streak_player = 3;
        t.g.streak_count = 2;
        t.hand(1, {C(13, 2), C(12, 2)});
        t.hand(3, {C(11, 3)});
        t.hand(4, {C(7, 4), C(1, 3)});
        t.g.turn = 2;
    }
};

TEST_F(Exhausted, SecondExhaustionDrawsTheGameAtTheDiscard) {
    t.hand(2, {C(13, 3), C(12, 4)});
    t.turn_card(2, C(9, 4));
    EngineProbe::draw_from_stock(t.e);
    EXPECT_EQ(t.g.stock_out_count, 2);
    EXPECT_EQ(t.g.discard_count, 3);  // no second refill

    EngineProbe::own_discard(t.e);
    EXPECT_THAT(t.view.messages, ElementsAre("引分け: ドローです．．．"));
    EXPECT_EQ(t.g.game_over, 1);
    // A drawn game leaves winner alone, so the previous winner still starts the next game, but the
    // streak is broken.
    EXPECT_EQ(t.g.winner, 3);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(t.pd.game_score(p), 0);

    EngineProbe::apply_streak(t.e);
    EXPECT_EQ(t.g.streak_count, 1);
    EXPECT_EQ(t.g.streak_player, 0);
    EngineProbe::results_activate(t.e);
    EXPECT_EQ(t.pd.results_cell[1][0], "0");
}

TEST_F(Exhausted, GoingOutWithThatDiscardWinsButScoresNothing) {
    t.hand(2, {});  // one card left: the turn card
    // The streak is moved to the player who goes out, so its reset cannot be put down to a change
    // of winner.
    t.g.streak_player = 2;
    t.g.streak_count = 2;
    t.turn_card(2, C(9, 4));
    EngineProbe::draw_from_stock(t.e);
    EngineProbe::own_discard(t.e);

    EXPECT_TRUE(t.view.messages.empty());  // not announced as a draw
    EXPECT_EQ(t.g.winner, 2);
    EXPECT_EQ(t.g.game_over, 1);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(t.pd.game_score(p), 0);
    EngineProbe::apply_streak(t.e);
    EXPECT_EQ(t.g.streak_count, 1);  // the streak of the winner is broken all the same
    EXPECT_EQ(t.g.streak_player, 0);
}

// Low totals are better, so the bonus is negative: the third win in a row takes player 2 from 0 to
// -100 and to rank 1. The labels are sent before that and still show 0.
TEST(Flow, GameEndAddsTheScoresAndTheLabelsShowABonusFromTheNextGame) {
    Table t;
    t.g.game_over = 1;
    t.g.winner = 2;
    t.g.streak_player = 2;
    t.g.streak_count = 2;
    for (int p = 1; p <= 4; ++p) t.pd.game_score(p) = p == 2 ? 0 : 100 * p;
    // game_over is already 1, so this call goes to the end-of-game steps.
    EngineProbe::play_turns(t.e);
    EXPECT_EQ(t.pd.total_score(1), 100);
    EXPECT_EQ(t.pd.total_score(2), -100);  // third win in a row at 0
    EXPECT_EQ(t.d.total_label(2), 0);
    EXPECT_EQ(t.d.total_label(4), 400);
    ASSERT_EQ(t.view.labels.size(), 1u);  // before the bonus
    // totals counts players from 0, unlike total_label: index 1 is player 2 and index 3 is player
    // 4.
    EXPECT_EQ(t.view.labels[0].totals[1], 0);
    EXPECT_EQ(t.view.labels[0].totals[3], 400);
    EXPECT_EQ(t.view.results_shown, 1);
    // The first index is the player less 1. Columns 0 to 9 hold the game scores, 10 the total and
    // 11 the rank, so the bonus appears only in the total.
    EXPECT_EQ(t.pd.results_cell[1][0], "0");
    EXPECT_EQ(t.pd.results_cell[1][10], "-100");
    EXPECT_EQ(t.pd.results_cell[1][11], "1");
    EXPECT_TRUE(EngineProbe::next_game(t.e));
}

TEST(Flow, BannerBlinksFromTwoWinsInARow) {
    Table t;
    t.g.streak_player = 2;
    t.g.streak_count = 1;
    // A tick below two wins sends an empty banner and does not use up a blink phase: the first
    // tick at two wins shows the text.
    t.e.timer_tick();
    EXPECT_EQ(t.d.banner_text, "");
    t.g.streak_count = 2;
    t.e.timer_tick();
    EXPECT_EQ(t.d.banner_text, "ただいま、りせらさんが2連勝中です！");
    t.e.timer_tick();
    EXPECT_EQ(t.d.banner_text, "");
    t.e.timer_tick();
    EXPECT_EQ(t.d.banner_text, "ただいま、りせらさんが2連勝中です！");
    // The timer writes lblinfo alone.
    EXPECT_THAT(t.view.banners, ElementsAre("", "ただいま、りせらさんが2連勝中です！", "",
                                            "ただいま、りせらさんが2連勝中です！"));
    EXPECT_TRUE(t.view.labels.empty());
}

}  // namespace
}  // namespace kavalo
