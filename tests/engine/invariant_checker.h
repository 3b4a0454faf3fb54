/*
 * Follows a running engine from event to event and compares its state with a second set of books
 * kept here. The handlers test what their event promises, update the books (cards melded, cards
 * gone out, totals, streak) and call check(), which counts where every card lies. The Hold value
 * they pass says how many cards the player on turn should have at that moment. Some results travel
 * between handlers: on_call leaves the claimed card for on_meld, and on_game_end leaves the totals
 * and the draw flag for on_streak. A broken rule is counted, not thrown, so the play goes on.
 */
#pragma once
// The invariants of the table, checked after every event of play: each of the 52 cards in
// exactly one place, the discard pile within 24 cards, stock_left counting the stock,
// hand_count agreeing with the cards held, totals equal to the game scores plus the streak
// bonuses, the streak and the match ranks. Attach to an engine as its observer before the
// first game; used by the property test and the soak of the real window.

#include <algorithm>
#include <array>
#include <string>

#include "engine/engine.h"
#include "engine/observer.h"
#include "model/cards.h"

namespace kavalo {

class InvariantChecker : public GameObserver {
  public:
    // Keeps a reference and reads the live state at each event, so the engine must outlive the
    // checker.
    explicit InvariantChecker(const Engine& e) : e_(e) {}

    // Numbers the events in the failure texts. check() raises it first, so a failure found by a
    // handler before its check() carries the number of the event before.
    int events = 0;
    int games = 0;
    int matches = 0;
    int refills = 0;
    int failures = 0;
    std::string first_failure;

    void on_match(int) override {
        totals_.fill(0);
        // Hold::Any leaves out the stock_left and hand_count tests. The table_ and out_ marks of
        // the last game still stand here, because on_deal is what clears them.
        check("match", Hold::Any);
    }
    void on_deal(int game, int first) override {
        table_.fill(false);
        out_.fill(false);
        tietoi_p_ = 0;
        // The state still names the winner of the game before; 0 means there is none to compare
        // with.
        if (e_.state().winner != 0) expect(first == e_.state().winner, "winner starts");
        expect(game == e_.data().game_no, "game number");
        expect(e_.state().stock_left == 24, "24 in stock after the deal");
        // A nonzero used_card means the card has left the stock: four hands of 7 make 28, and 52 -
        // 28 leaves the 24 tested above.
        int used = 0;
        for (int c = 1; c <= kCards; ++c) used += e_.state().used_card(c) != 0;
        expect(used == 28, "28 cards dealt");
        for (int p = 1; p <= 4; ++p) expect(held(p) == 7, "seven each");
        check("deal", Hold::Kept);
    }
    void on_call(int p, CallKind kind, int card) override {
        const GameState& g = e_.state();
        expect(p != discarder_, "the discarder never calls");
        expect(card == g.last_discard && g.discard_count > 0 &&
                   g.discard_pile(g.discard_count) == card,
               "the claimed card tops the pile");
        if (kind == CallKind::Chi) expect(p == next_player(discarder_), "chi only by the next");
        // The claimed card is still on the pile, so the caller's hand has not grown yet.
        check("call", Hold::Kept);
        if (kind == CallKind::Tietoi) {
            going_out(p, card);
        } else {
            called_ = card;  // the next meld must take it
        }
    }
    void on_draw(int p, int card, int stock_left) override {
        expect(e_.state().hand(p, 8) == card, "drawn into slot 8");
        expect(stock_left == e_.state().stock_left, "stock_left reported");
        check("draw", Hold::Turn);
    }
    void on_refill(int stock_left) override {
        ++refills;
        expect(stock_left == 23, "a refill is always 23 cards");
        // A refill is reported when the player on turn already holds the drawn card, hence one
        // more than hand_count.
        check("refill", Hold::Turn);
    }
    void on_tietoi(int p, int card) override {
        check("tietoi", Hold::Turn);
        going_out(p, card);
    }
    void on_meld(int p, int kind, const int32_t* cards, int n) override {
        const GameState& g = e_.state();
        // Cards per kind, indexed by kind: four for 1, three for 2 and 3, one for the lay-offs 5
        // and 6. The -1 leaves the size of kind 4 unchecked.
        const int want[] = {0, 4, 3, 3, -1, 1, 1};
        expect(kind >= 1 && kind <= 6, "meld kind");
        if (want[kind] > 0) expect(n == want[kind], "meld size");
        for (int i = 0; i < n; ++i) {
            const int c = cards[i];
            table_[c] = true;
            if (kind == 3 || kind == 4 || kind == 6) {
                expect(g.run_card(c) == 1, "run card recorded");
            } else {
                // Kinds 1, 2 and 5 belong to a rank, which must stand in one of the 8 group_rank
                // entries. When all 8 are taken, a missing rank is accepted.
                bool grouped = false, full = true;
                for (int d = 1; d <= 8; ++d) {
                    grouped = grouped || g.group_rank(d) == rank_of(c);
                    full = full && g.group_rank(d) != 0;
                }
                expect(grouped || full, "group recorded");
            }
            if (kind == 1 || kind == 2) expect(rank_of(c) == rank_of(cards[0]), "one rank");
            if (kind == 3) expect(suit_of(c) == suit_of(cards[0]), "one suit");
            if (kind == 4) expect(is_seven(c), "only 7s");
        }
        if (kind == 3) {
            // For 5, 6, 7 of one suit lo is 5 and hi is 7, a difference of 2.
            int lo = 99, hi = 0;
            for (int i = 0; i < n; ++i) {
                lo = std::min(lo, rank_of(cards[i]));
                hi = std::max(hi, rank_of(cards[i]));
            }
            expect(hi - lo == 2, "a run of three");
        }
        if (called_ != 0) {
            bool has = false;
            for (int i = 0; i < n; ++i) has = has || cards[i] == called_;
            expect(has, "the claimed card is in the meld");
            called_ = 0;
        }
        // Between them these two lines require has_meld for every kind; they are split to give a
        // new meld and a lay-off their own message.
        expect(e_.state().has_meld(p) == 1 || kind >= 5, "has_meld after a meld");
        expect(kind < 5 || e_.state().has_meld(p) == 1, "lay-offs only after a meld");
        check("meld", Hold::Turn);
    }
    void on_discard(int p, int) override {
        discarder_ = p;
        check("discard", Hold::Kept);
    }
    void on_game_end(int, bool drawn) override {
        ++games;
        const GameState& g = e_.state();
        const ProgramData& pd = e_.data();
        expect(g.game_over == 1, "game over");
        if (drawn) expect(g.stock_out_count == 2, "a draw only after the second exhaustion");
        for (int p = 1; p <= 4; ++p) {
            // The winner, and everybody after a second exhaustion, scores 0. A loser with ranks
            // 13, 7 and 2 has 220, doubled to 440 for the one 7, and 880 if the win was a tietoi.
            // The factor is twice the number of 7s, so three 7s give 6, not 8.
            int want = 0;
            if (g.stock_out_count != 2 && p != g.winner) {
                int sevens = 0;
                for (int s = 1; s <= 7; ++s) {
                    want += rank_of(g.hand(p, s)) * 10;
                    sevens += is_seven(g.hand(p, s));
                }
                if (sevens) want *= 2 * sevens;
                if (g.tietoi_win) want *= 2;
                expect(g.hand(p, 8) == 0, "a loser holds nothing in slot 8");
            }
            expect(pd.game_score(p) == want, "game score");
            totals_[p - 1] += want;
            expect(pd.total_score(p) == totals_[p - 1], "totals = scores + bonuses");
        }
        // Kept for on_streak, which has no argument to tell it of a draw.
        last_drawn_ = g.stock_out_count == 2;
        check("game_end", Hold::End);
    }
    void on_streak() override {
        const GameState& g = e_.state();
        const ProgramData& pd = e_.data();
        // A draw leaves no streak player, so the next winner starts again at 1.
        if (last_drawn_) {
            streak_p_ = 0;
            streak_n_ = 1;
        } else if (g.winner == streak_p_) {
            ++streak_n_;
            const int w = g.winner;
            for (int p = 1; p <= 4; ++p) {
                int& t = totals_[p - 1];
                // Low totals are good: the third win in a row halves the winner's total (130
                // becomes 65) or takes 100 off one that is 0 or less. The bonuses depend on the
                // exact count, so a fourth win changes nothing.
                if (streak_n_ == 3 && p == w) t = t <= 0 ? t - 100 : t / 2;
                if (streak_n_ == 5 && p != w) t *= 2;
                if (streak_n_ == 10 && p != w) t = 99999;
            }
        } else {
            streak_p_ = g.winner;
            streak_n_ = 1;
        }
        expect(g.streak_player == streak_p_ && g.streak_count == streak_n_, "streak");
        for (int p = 1; p <= 4; ++p) {
            expect(pd.total_score(p) == totals_[p - 1], "totals after the bonus");
        }
        check("streak", Hold::End);
    }
    void on_match_end() override {
        ++matches;
        const ProgramData& pd = e_.data();
        expect(pd.game_no == 10, "ten games");
        for (int p = 1; p <= 4; ++p) {
            // Equal totals share a rank: 100, 200, 200, 300 give 1, 2, 2, 4.
            int lower = 0;
            for (int q = 1; q <= 4; ++q) lower += pd.total_score(q) < pd.total_score(p);
            expect(pd.match_rank(p) == 1 + lower, "match_rank");
        }
        streak_n_ = 0;  // the match end clears the count but keeps the player
        check("match_end", Hold::End);
    }

  private:
    // How many cards the player whose turn it is holds beyond hand_count.
    enum class Hold { Any, Kept, Turn, End };

    // Counts all failures but keeps the text of the first three, as later ones often follow from
    // them.
    void expect(bool ok, const char* what) {
        if (ok) return;
        if (failures++ < 3) {
            first_failure += std::string(what) + " (event " + std::to_string(events) + ") ";
        }
    }
    int held(int p) const {
        int n = 0;
        for (int s = 1; s <= kSlots; ++s) n += e_.state().hand(p, s) != 0;
        return n;
    }
    // A ﾁｰﾄｲﾂ winner's cards leave the hand with it (its slots are emptied).
    void going_out(int p, int card) {
        // Must run before the slots are emptied, because it reads the hand. The winning card is
        // marked separately, since a claimed one lies on the pile.
        for (int s = 1; s <= kSlots; ++s) {
            if (e_.state().hand(p, s)) out_[e_.state().hand(p, s)] = true;
        }
        out_[card] = true;
        tietoi_p_ = p;
    }

    // While the person picks the two cards of a ﾎﾟﾝ or ﾁｰ, slot 8 holds the offered discard,
    // which stays on the pile until the call is made: it counts there. 0 when not choosing.
    int choosing_card() const {
        const GameState& g = e_.state();
        const int c = g.hand(1, kSlots);
        const bool mode = g.select_mode == 1 || g.select_mode == 2;
        const bool on_pile =
            g.discard_count >= 1 && g.discard_count <= 24 && g.discard_pile(g.discard_count) == c;
        return mode && c != 0 && c == g.last_discard && on_pile ? c : 0;
    }

    // Adds up the places of each card: stock, table, hands and pile must come to exactly one.
    void check(const char* ev, Hold hold) {
        ++events;
        const GameState& g = e_.state();
        const int choosing = choosing_card();
        std::array<int, kCards + 1> places{};
        for (int c = 1; c <= kCards; ++c) {
            places[c] += g.used_card(c) == 0;
            places[c] += table_[c];
        }
        for (int p = 1; p <= 4; ++p) {
            for (int s = 1; s <= kSlots; ++s) {
                const int c = g.hand(p, s);
                // The offered card in slot 8 is skipped here because the pile counts it below.
                if (c && !(p == 1 && s == kSlots && c == choosing)) ++places[c];
            }
        }
        expect(g.discard_count >= 0 && g.discard_count <= 24, "pile within 24");
        for (int i = 1; i <= 24; ++i) {
            const int c = g.discard_pile(i);
            if (i <= g.discard_count) {
                expect(c >= 1 && c <= kCards, "pile entry");
                if (c >= 1 && c <= kCards) ++places[c];
            } else {
                expect(c == 0, "pile above count is empty");
            }
        }
        int stock = 0;
        for (int c = 1; c <= kCards; ++c) {
            stock += g.used_card(c) == 0;
            // A mark in out_ counts only when the card is found nowhere else, so it holds both
            // before and after the winner's slots are emptied.
            const bool gone_out = out_[c] && places[c] == 0;
            if (places[c] + gone_out != 1) {
                expect(false, (std::string("card in one place: ") + ev).c_str());
                break;
            }
        }
        if (hold != Hold::Any) expect(stock == g.stock_left, "stock_left counts the stock");

        for (int p = 1; p <= 4; ++p) {
            const int n = held(p) - (p == 1 && choosing != 0), hc = g.hand_count(p);
            // The winner's hand may be emptied by now or still be whole with the winning card, so
            // both counts pass.
            if (p == tietoi_p_ && hold == Hold::End) {
                expect(n == 0 || n == hc + 1, "ﾁｰﾄｲﾂ winner");
            } else if (hold == Hold::Any) {
                continue;
            } else if (p != g.turn || hold == Hold::Kept) {
                expect(n == hc, (std::string("held = hand_count: ") + ev).c_str());
            } else if (hold == Hold::Turn) {
                // hand_count leaves out the turn card: with a count of 7 the player on turn holds
                // 8.
                expect(n == hc + 1, (std::string("turn holds one more: ") + ev).c_str());
            } else {
                expect(n == hc, (std::string("held at the end: ") + ev).c_str());
            }
        }
    }

    const Engine& e_;
    // Indexed by card number from 1; entry 0 stays unused.
    std::array<bool, kCards + 1> table_{};
    std::array<bool, kCards + 1> out_{};
    std::array<int, 4> totals_{};
    int discarder_ = 0;
    // 0 when no claimed card is waiting for its meld.
    int called_ = 0;
    int tietoi_p_ = 0;
    bool last_drawn_ = false;
    int streak_p_ = 0;
    // Cleared at the match end with the player kept, so the same winner's next win counts as 1.
    int streak_n_ = 0;
};

}  // namespace kavalo
