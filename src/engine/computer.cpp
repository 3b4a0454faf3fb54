// The turn of a seat that plays by itself: its player's melds and discard carried out; and every
// player's discard.

#include "engine/engine.h"
#include "melds/meld_tests.h"
#include "model/cards.h"
#include "model/texts.h"
#include "model/timings.h"

namespace kavalo {

void Engine::meld_phase() {
    const int32_t p = g_.turn;
    Player& player = *players_[p];
    player.begin_meld_phase(view_of(p));
    for (;;) {
        const Move m = player.next_meld(view_of(p));
        // Anything but a legal meld or lay-off ends the phase.
        if (meld_kind(m) == 0 || !legal_turn_move(view_of(p), m)) return;
        make_move(p, m);
    }
}

void Engine::own_discard() {
    const int32_t p = g_.turn;
    Move m = players_[p]->choose_discard(view_of(p));
    if (m.kind != MoveKind::Discard || !legal_turn_move(view_of(p), m)) {
        m = Move::pass();
        for (int s = 1; s <= kSlots && m.kind == MoveKind::Pass; ++s) {
            if (g_.hand(p, s) != 0) m = Move::discard(s);
        }
        if (m.kind == MoveKind::Pass) return;  // no card held: cannot happen at a discard
    }
    make_move(p, m);
}

void Engine::discard_from_hand(int32_t card, int32_t slot) {
    g_.last_discard = card;
    ++g_.discard_count;
    g_.discard_pile(g_.discard_count) = card;
    if (obs_) obs_->on_discard(g_.turn, card);
    view_.discard_card(g_.turn, slot, card);

    if (g_.hand_count(g_.turn) < 1) {
        end_won_game();
    } else if (g_.stock_out_count == 2) {
        game_drawn_ = true;
        view_.message(texts::kDraw, texts::kTitleDraw, Buttons::Ok, Icon::Exclamation);
        show_hands();
        view_.pause(kHandsShownMs);
        charge_losers();
    } else {
        close_up_hand();
    }
}

void Engine::close_up_hand() {
    const int32_t p = g_.turn;
    int k = 1;
    for (int s = 1; s <= kSlots; ++s) {
        const int32_t c = g_.hand(p, s);
        if (c != 0) g_.hand(p, k++) = c;
    }
    for (; k <= kSlots; ++k) g_.hand(p, k) = 0;
}

}  // namespace kavalo
