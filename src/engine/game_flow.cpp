// Match and game flow: starting a game, the deal, the turn driver and the draw.

#include "engine/engine.h"
#include "melds/meld_tests.h"
#include "model/cards.h"
#include "model/timings.h"

namespace kavalo {

namespace {
// Int(Rnd x n + 1): 1..n.
int32_t rnd_int(RandomSource& r, int n) {
    return static_cast<int32_t>(r.rnd() * n + 1.0);
}
}  // namespace

void Engine::draw_random_free(int32_t& card, bool let_events) {
    for (;;) {
        card = rnd_int(rnd_, kCards);
        if (g_.used_card(card) == 0) return;
        if (let_events) view_.let_events_run();
    }
}

// The ゲーム開始 menu item: one game, and from its end the rest of the match.
void Engine::start_game() {
    d_.start_enabled = false;
    show_controls();
    if (pd_.game_no == 0) {
        ++match_count_;
        if (obs_) obs_->on_match(match_count_);
    }
    reset_for_game();
    if (d_.bgm_on) {
        d_.bgm_file = pd_.sounds.file(1);
        view_.midi_file(d_.bgm_file);
        d_.bgm_loop = true;
        view_.midi_play();
    }
    g_.hand.fill(0);
    g_.used_card.fill(0);

    // turn holds the player before the one who starts: the last winner starts, else chance.
    if (g_.winner != 0) {
        g_.turn = g_.winner - 1;
        if (g_.turn == 0) g_.turn = 4;
    } else {
        rnd_.randomize();
        g_.turn = rnd_int(rnd_, 4) - 1;
    }

    for (int p = 1; p <= kPlayers; ++p) {
        for (int s = 1; s <= 7; ++s) {
            int32_t c = 0;
            draw_random_free(c, true);
            g_.used_card(c) = -1;
            g_.hand(p, s) = c;
        }
    }
    sort_hand(g_, 1);
    if (obs_) obs_->on_deal(pd_.game_no, next_player(g_.turn));

    for (int i = 1; i <= 7; ++i) {
        for (int p = 1; p <= kPlayers; ++p) view_.deal_card(p, i, g_.hand(p, i));
    }
    arrange_hand(1);
    if (d_.bgm_on) {
        d_.bgm_file = pd_.sounds.file(1);
        view_.midi_file(d_.bgm_file);
        view_.midi_play();
    }
    play_turns();
}

void Engine::reset_for_game() {
    g_.run_card.fill(0);
    g_.laid_by.fill(0);
    d_.card_enabled.fill(false);
    g_.stock_left = 24;
    view_.reset_table(g_.stock_left);
    g_.hand_count.fill(7);
    g_.has_meld.fill(0);
    g_.game_over = 0;
    ++pd_.game_no;
    g_.group_rank.fill(0);
    disable_commands();
    g_.last_discard = 0;
    g_.discard_count = 0;
    g_.tietoi_win = 0;
    g_.discard_pile.fill(0);
    g_.stock_out_count = 0;
    game_drawn_ = false;
    for (int p = 1; p <= kPlayers; ++p) d_.total_label(p) = pd_.total_score(p);
    d_.game_label = pd_.game_no;
    d_.stock_label = g_.stock_left;
    show_labels();
    show_controls();
}

void Engine::play_turns() {
    if (g_.game_over != 1) {
        for (;;) {
            view_.pause(kTurnPauseMs);
            play_one_turn();
            const bool persons_turn = !plays_itself(g_.turn);
            // After a computer turn; when the person's turn has come the handler returns to
            // the event loop at once, so the person's clicks are never handled nested here.
            if (!persons_turn) view_.let_events_run();
            if (persons_turn || g_.game_over == 1) break;
        }
        if (g_.game_over != 1) {  // the person's turn
            quiet_point(SavedMatch::Point::HomeSeatsTurn);
            return;
        }
    }
    light(0);

    if (d_.bgm_on) {
        view_.midi_stop();
        view_.midi_file(g_.winner == 1 ? pd_.sounds.file(2) : pd_.sounds.file(3));
        d_.bgm_loop = false;
        view_.midi_play();
        view_.pause(kGameEndMusicMs);
    }
    for (int p = 1; p <= kPlayers; ++p) {
        pd_.total_score(p) += pd_.game_score(p);
        d_.total_label(p) = pd_.total_score(p);
    }
    show_labels();
    if (obs_) obs_->on_game_end(pd_.game_no, game_drawn_);
    apply_streak();
    if (obs_) obs_->on_streak();
    results_activate();
    // The row the result will get is fixed with the last game, so that its quiet point names it.
    if (pd_.game_no == 10) fix_result_entry();
    // The game is scored: from here a resumed match goes on with the next one.
    quiet_point(SavedMatch::Point::BetweenGames);
    view_.show_results();
    if (pd_.game_no == 10) {
        end_match();
    } else {
        next_game_ = true;
    }
}

void Engine::play_one_turn() {
    g_.turn = next_player(g_.turn);
    light(g_.turn);
    for (Cmd c : {kCmdKan, kCmdPon, kCmdChi, kCmd7, kCmdLayOff, kCmdDiscard})
        d_.cmd_enabled[c] = false;
    show_controls();
    if (g_.hand_count(1) > 0) arrange_hand(1);

    Offer offer = Offer::None;
    if (g_.last_discard != 0) offer = offer_discard();
    after_offer(offer);
}

void Engine::after_offer(Offer offer) {
    if (offer == Offer::Tietoi) return;

    if (offer == Offer::None) {
        rnd_.randomize();
        int32_t c = 0;
        draw_random_free(c, false);
        g_.hand(g_.turn, 8) = c;
        g_.used_card(c) = -1;
        draw_from_stock();

        if (g_.hand_count(g_.turn) == 7 && goes_out_with_pairs(g_, g_.turn, g_.hand(g_.turn, 8))) {
            if (!plays_itself(g_.turn)) {
                // Going out is the person's only move: the cards stay disabled.
                d_.cmd_enabled[kCmdTietoi] = true;
                show_controls();
            } else {
                go_out_with_pairs(PairsCard::Drawn);
            }
            return;
        }
    }

    if (offer != Offer::Select && plays_itself(g_.turn)) {
        // Where the person's turn would wait for clicks.
        if (g_.turn == home_seat()) quiet_point(SavedMatch::Point::HomeSeatsTurn);
        own_turn();
    }
    if (!plays_itself(g_.turn)) {
        enable_hand();
        sel_.selected_count = 0;
    }
}

void Engine::own_turn() {
    meld_phase();
    own_discard();
    if (g_.hand_count(g_.turn) > 0) arrange_hand(g_.turn);
}

void Engine::draw_from_stock() {
    --g_.stock_left;
    d_.stock_label = g_.stock_left;
    show_labels();
    if (obs_) obs_->on_draw(g_.turn, g_.hand(g_.turn, 8), g_.stock_left);
    view_.draw_card(g_.turn, g_.hand(g_.turn, 8));
    if (g_.stock_left > 0) return;

    ++g_.stock_out_count;
    if (g_.stock_out_count == 2) return;  // the game ends drawn at this turn's discard

    // First exhaustion: the discard pile becomes the stock.
    view_.stock_refill(false);
    for (int i = 1; i <= g_.discard_count; ++i) g_.used_card(g_.discard_pile(i)) = 0;
    g_.stock_left = g_.discard_count;
    g_.discard_count = 0;
    g_.discard_pile.fill(0);
    if (obs_) obs_->on_refill(g_.stock_left);
    view_.pause(kRefillPauseMs);
    view_.stock_refill(true);
}

}  // namespace kavalo
