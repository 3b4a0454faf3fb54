// Saving the match at its quiet points, resuming it, and the person's hint.

#include "engine/computer_player.h"
#include "engine/engine.h"

namespace kavalo {

namespace {
// The match's part of the program data, between ProgramData and SavedMatch (either way): one
// list, so that a field cannot be saved and then forgotten on the way back.
template <class To, class From>
void copy_match_data(To& to, const From& from) {
    to.member_name = from.member_name;
    to.member_sex = from.member_sex;
    to.member_no = from.member_no;
    to.game_score = from.game_score;
    to.total_score = from.total_score;
    to.match_rank = from.match_rank;
    to.game_no = from.game_no;
    for (int p = 0; p < kPlayers; ++p) {
        for (int i = 0; i < 12; ++i) to.results_cell[p][i] = from.results_cell[p][i];
    }
}
}  // namespace

SavedMatch Engine::saved_match(SavedMatch::Point point) const {
    SavedMatch m;
    m.point = point;
    m.person_seat = person_seat();
    m.match_count = match_count_;
    m.game_drawn = game_drawn_;
    copy_match_data(m, pd_);
    m.state = g_;
    m.display = d_;
    m.display.bgm_file.clear();
    m.display.banner_text.clear();
    m.random_state = rnd_.state_text();
    m.result_entry = result_entry_;
    return m;
}

void Engine::quiet_point(SavedMatch::Point point) {
    if (!match_store_ || result_unsaved_) return;
    const SavedMatch m = saved_match(point);
    // A source whose state cannot be kept would resume with other cards than the match had.
    match_saved_ = !m.random_state.empty() && match_store_->save(m);
}

void Engine::match_over() {
    if (!match_store_) return;
    match_store_->remove();
    match_saved_ = false;
}

void Engine::keep_unsaved_result() {
    result_unsaved_ = true;
    match_saved_ = false;  // a match started now would not be kept
}

void Engine::finish_home_seats_turn() {
    meld_phase();
    own_discard();
    if (g_.hand_count(g_.turn) > 0) arrange_hand(g_.turn);
    view_.let_events_run();
    play_turns();
}

void Engine::resume_at(const SavedMatch& m, bool* resumed) {
    // Not inside a running game, and only into a table that seats the person the same way.
    if (!d_.start_enabled || m.person_seat != person_seat()) return;
    if (!rnd_.restore_state(m.random_state)) return;
    if (resumed) *resumed = true;

    copy_match_data(pd_, m);
    match_count_ = m.match_count;
    game_drawn_ = m.game_drawn;
    g_ = m.state;
    d_ = m.display;
    sel_ = {};
    d_.bgm_file = pd_.sounds.file(1);
    d_.banner_text.clear();
    match_saved_ = true;  // the file resumed from still holds this very point
    result_entry_ = m.result_entry;
    result_may_be_in_ = m.result_entry.has_value();
    if (obs_) {
        obs_->on_resume(match_count_,
                        m.point == SavedMatch::Point::BetweenGames ? pd_.game_no : pd_.game_no - 1);
    }

    view_.restore_table();
    show_labels();
    show_controls();
    const int32_t home = home_seat();
    // Whose turn it is: the lit plate and the prompt, as the turn's start showed them.
    light(m.point == SavedMatch::Point::HomeSeatsTurn ? g_.turn : 0);
    if (d_.bgm_on) {
        view_.midi_file(d_.bgm_file);
        view_.midi_play();
    }

    if (m.point == SavedMatch::Point::BetweenGames) {
        if (pd_.game_no == 10) {
            end_match();
        } else {
            next_game_ = true;
        }
    } else if (plays_itself(home)) {
        finish_home_seats_turn();
    }
    // The person's turn: back to the event loop with the cards and buttons as saved.
}

int32_t Engine::hint_slot() const {
    // Only while the person chooses a discard: not while picking the two cards of a claim,
    // nor when going out is the only move (the cards are disabled then).
    const int32_t p = g_.turn;
    if (p < 1 || p > kPlayers || plays_itself(p) || g_.game_over == 1 || g_.select_mode != 0) {
        return 0;
    }
    bool live = false;
    for (int s = 1; s <= kSlots; ++s) {
        const int32_t c = g_.hand(p, s);
        live = live || (c != 0 && d_.card_enabled(c));
    }
    if (!live) return 0;
    ComputerPlayer rule;
    const Move m = rule.choose_discard(view_of(p));
    // As a seat's discard: one that is not legal means the first card held.
    if (m.kind == MoveKind::Discard && legal_turn_move(view_of(p), m)) return m.slot[0];
    for (int s = 1; s <= kSlots; ++s) {
        if (g_.hand(p, s) != 0) return s;
    }
    return 0;
}

void Engine::give_hint() {
    const int32_t p = g_.turn;
    const int32_t slot = hint_slot();
    if (slot == 0 || !d_.card_enabled(g_.hand(p, slot))) return;
    // Clicks, so the selection, the raised cards and the buttons stay as clicks make them.
    for (int s = 1; s <= kSlots; ++s) {
        if (s != slot && sel_.selected(s) != 0 && g_.hand(p, s) != 0) select_card(g_.hand(p, s));
    }
    if (sel_.selected(slot) == 0) select_card(g_.hand(p, slot));
}

}  // namespace kavalo
