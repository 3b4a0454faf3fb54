// Window events during a turn: the table going away at any wait, and clicks, menu commands
// and timer ticks that arrive while the engine waits.

#include <gtest/gtest.h>

#include <algorithm>

#include "table_fixture.h"

namespace kavalo {
namespace {

// A whole match with the person discarding its first card and declining every call.
EngineResult play_person_match(Table& t) {
    t.view.default_yes_no = Answer::No;
    t.e.table_load();
    EngineResult r = t.e.start_chosen();
    for (int i = 0; r == EngineResult::Done && !t.d.start_enabled && i < 5000; ++i) {
        if (t.d.cmd_enabled[kCmdTietoi]) {
            r = t.e.command(kCmdTietoi);
            continue;
        }
        int c = 0;
        for (int s = 1; s <= kSlots && c == 0; ++s) c = t.g.hand(1, s);
        r = t.e.click_card(c);
        if (r == EngineResult::Done) r = t.e.command(kCmdDiscard);
    }
    return r;
}

// The table as it stood when the view threw: rules, display and selection.
bool same_table(const Table& t) {
    const GameState& a = t.g;
    const GameState& b = t.view.state_at_throw;
    const TableDisplay& da = t.d;
    const TableDisplay& db = t.view.display_at_throw;
    return t.sel.selected == t.view.selection_at_throw.selected &&
           t.sel.selected_count == t.view.selection_at_throw.selected_count && a.hand == b.hand &&
           a.hand_count == b.hand_count && a.used_card == b.used_card &&
           a.stock_left == b.stock_left && a.stock_out_count == b.stock_out_count &&
           a.discard_pile == b.discard_pile && a.discard_count == b.discard_count &&
           a.last_discard == b.last_discard && a.group_rank == b.group_rank &&
           a.run_card == b.run_card && a.has_meld == b.has_meld && a.turn == b.turn &&
           a.winner == b.winner && a.game_over == b.game_over && a.select_mode == b.select_mode &&
           a.streak_count == b.streak_count && a.streak_player == b.streak_player &&
           std::equal(std::begin(da.cmd_enabled), std::end(da.cmd_enabled),
                      std::begin(db.cmd_enabled)) &&
           da.card_enabled == db.card_enabled && da.start_enabled == db.start_enabled;
}

bool same_data(const ProgramData& a, const ProgramData& b) {
    return a.game_no == b.game_no && a.game_score == b.game_score &&
           a.total_score == b.total_score && a.match_rank == b.match_rank &&
           a.ranking.high_score == b.ranking.high_score && a.ranking.total == b.ranking.total &&
           a.ranking.entered_place == b.ranking.entered_place;
}

TEST(Reentry, TableGoneAtAnyWaitUnwindsWithoutTouchingTheTable) {
    Table ref;
    ASSERT_EQ(play_person_match(ref), EngineResult::Done);
    ASSERT_TRUE(ref.d.start_enabled);
    const int total = ref.view.yields;
    ASSERT_GT(total, 1000);
    RecordProperty("waits_in_a_match", total);

    // The table goes away at each wait of the match in turn. The play before each throw is
    // the start of the reference match and reaches no less far than the throw before it, so
    // the throws walk the whole match rather than repeating one place.
    std::size_t reached = 0;
    for (int n = 1; n <= total; ++n) {
        Table t;
        t.view.throw_at = n;
        ASSERT_EQ(play_person_match(t), EngineResult::TableGone) << n;
        ASSERT_TRUE(t.view.thrown) << n;
        ASSERT_LE(t.log.ev.size(), ref.log.ev.size()) << n;
        EXPECT_TRUE(std::equal(t.log.ev.begin(), t.log.ev.end(), ref.log.ev.begin())) << n;
        EXPECT_GE(t.log.ev.size(), reached) << n;
        reached = t.log.ev.size();
        EXPECT_EQ(t.view.calls_after_throw, 0) << n;
        EXPECT_TRUE(same_table(t)) << n;
        EXPECT_TRUE(same_data(t.pd, t.view.data_at_throw)) << n;
        EXPECT_FALSE(t.e.busy()) << n;
        EXPECT_TRUE(t.e.gone()) << n;
        EXPECT_EQ(t.e.click_card(C(1, 1)), EngineResult::TableGone);
        EXPECT_EQ(t.e.start_chosen(), EngineResult::TableGone);
        t.e.timer_tick();
        t.e.music_chosen();
        EXPECT_EQ(t.view.calls_after_throw, 0) << n;

        // A new table on the same program data plays a whole match.
        if (n % 97 == 1) {
            ScriptedView v2;
            v2.default_yes_no = Answer::No;
            Engine e2(t.pd, v2, t.rnd, t.clock);
            e2.set_profile_writer(nullptr);
            e2.table_load();
            EngineResult r = e2.start_chosen();
            for (int i = 0; r == EngineResult::Done && !e2.display().start_enabled && i < 5000;
                 ++i) {
                if (e2.display().cmd_enabled[kCmdTietoi]) {
                    r = e2.command(kCmdTietoi);
                    continue;
                }
                int c = 0;
                for (int s = 1; s <= kSlots && c == 0; ++s) c = e2.state().hand(1, s);
                r = e2.click_card(c);
                if (r == EngineResult::Done) r = e2.command(kCmdDiscard);
            }
            EXPECT_EQ(r, EngineResult::Done) << n;
            EXPECT_TRUE(e2.display().start_enabled) << n;
            EXPECT_EQ(v2.results_shown, 10) << n;
        }
    }
    EXPECT_EQ(reached, ref.log.ev.size());
}

TEST(Reentry, EventsDuringWaitsDoNotChangeThePlay) {
    Table ref;
    ASSERT_EQ(play_person_match(ref), EngineResult::Done);

    Table t;
    int nested = 0;
    t.view.on_yield = [&] {
        ASSERT_TRUE(t.e.busy());
        ++nested;
        // Pictures and buttons are disabled while the engine waits, so these do nothing;
        // the timer and the music menu run as they would in the window.
        for (int c = 1; c <= kCards; c += 5) EXPECT_EQ(t.e.click_card(c), EngineResult::Done);
        for (int k = 0; k < kCmdCount; ++k) t.e.command(static_cast<Cmd>(k));
        t.e.start_chosen();
        t.e.timer_tick();
        t.e.music_chosen();
    };
    ASSERT_EQ(play_person_match(t), EngineResult::Done);
    EXPECT_GT(nested, 1000);
    EXPECT_EQ(t.log.ev, ref.log.ev);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(t.pd.game_score(p), ref.pd.game_score(p));
}

}  // namespace
}  // namespace kavalo
