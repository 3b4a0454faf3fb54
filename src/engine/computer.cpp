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
    player.begin_meld_phase(SeatView(g_, p));
    while (make_meld(p, player.next_meld(SeatView(g_, p)))) {
    }
}

// The step is tested again on the real state, which leaves the slots of the meld in the working
// arrays NAKI_RTN lays from; a step the tests reject is not made.
bool Engine::make_meld(int32_t p, const MeldStep& step) {
    const int32_t slot = step.slot;
    const int32_t card = slot >= 1 && slot <= kSlots ? g_.hand(p, slot) : 0;
    switch (step.kind) {
        case kMeldKan:
            if (card == 0 || KAN_CHK(g_, 2, card, slot) == 0) return false;
            break;
        case kMeldPon:
            if (card == 0 || PON_CHK(g_, 2, card, slot) == 0) return false;
            break;
        case kMeldChi:
            if (card == 0 || TIE_CHK(g_, card, slot) == 0) return false;
            break;
        case kMeldSeven:
            if (SEVEN_CHK(g_) == 0) return false;
            break;
        case kMeldTukeGroup:
        case kMeldTukeRun: {
            if (card == 0 || g_.has_meld(p) != 1) return false;
            const int32_t fits = TUKERU_CHK(g_, slot);
            if (fits != step.kind && fits != kMeldTukeEither) return false;
            NAKI_RTN(2, step.kind);
            return true;
        }
        default:
            return false;
    }
    g_.has_meld(p) = 1;
    NAKI_RTN(2, step.kind);
    return true;
}

void Engine::SUTERU_CHK() {
    const int32_t p = g_.turn;
    int32_t slot = players_[p]->choose_discard(SeatView(g_, p));
    if (slot < 1 || slot > kSlots || g_.hand(p, slot) == 0) {
        slot = 0;
        for (int s = 1; s <= kSlots && slot == 0; ++s) {
            if (g_.hand(p, s) != 0) slot = s;
        }
        if (slot == 0) return;  // no card held: cannot happen at a discard
    }
    const int32_t card = g_.hand(p, slot);
    g_.hand(p, slot) = 0;
    SUTERU_RTN(card, slot);
}

void Engine::SUTERU_RTN(int32_t card, int32_t slot) {
    g_.last_discard = card;
    ++g_.discard_count;
    g_.discard_pile(g_.discard_count) = card;
    if (obs_) obs_->on_discard(g_.turn, card);
    view_.discard_card(g_.turn, slot, card);

    if (g_.hand_count(g_.turn) < 1) {
        OWARI_RTN();
    } else if (g_.stock_out_count == 2) {
        game_drawn_ = true;
        view_.message(texts::kDraw, texts::kTitleDraw, Buttons::Ok, Icon::Exclamation);
        CD_OPEN();
        view_.pause(kHandsShownMs);
        KEISAN();
    } else {
        UTUSU_RTN();
    }
}

void Engine::UTUSU_RTN() {
    const int32_t p = g_.turn;
    int k = 1;
    for (int s = 1; s <= kSlots; ++s) {
        const int32_t c = g_.hand(p, s);
        if (c != 0) g_.hand(p, k++) = c;
    }
    for (; k <= kSlots; ++k) g_.hand(p, k) = 0;
}

}  // namespace kavalo
