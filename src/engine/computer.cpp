// The computer players' melds, lay-offs and discard choice, and every player's discard.

#include <algorithm>

#include "engine/engine.h"
#include "melds/meld_tests.h"
#include "model/cards.h"

namespace kavalo {

namespace {

bool is_six_or_eight(int32_t c) {
    const int32_t r = rank_of(c);
    return r == 6 || r == 8;
}

// c_t lies in the same suit as c_s at a distance that can still make a run with it.
bool run_partner(int32_t cs, int32_t ct) {
    const int32_t d = ct - cs;
    switch (rank_of(cs)) {
        case 1:
            return d == 1 || d == 2;
        case 2:
            return d == -1 || d == 1 || d == 2;
        case 12:
            return d == -2 || d == -1 || d == 1;
        case 13:
            return d == -2 || d == -1;
        default:
            return d == -2 || d == -1 || d == 1 || d == 2;
    }
}

// The card two ranks away whose place in a run makes this card worth keeping; 0 for none.
int32_t gap_card(int32_t c) {
    const int32_t r = rank_of(c);
    if (r <= 4) return c + 2;
    if (r <= 6) return c - 2;
    if (r == 7) return 0;
    if (r <= 9) return c + 2;
    return c - 2;
}

}  // namespace

void Engine::meld_phase() {
    const int32_t p = g_.turn;

    if (g_.hand_count(p) >= 4) {
        for (int s = 1; s <= kSlots; ++s) {
            const int32_t c = g_.hand(p, s);
            if (c != 0 && KAN_CHK(g_, 2, c, s) != 0) {
                g_.has_meld(p) = 1;
                NAKI_RTN(2, kMeldKan);
                break;  // one ｶﾝ from the hand per turn
            }
        }
    }
    if (g_.hand_count(p) >= 3) {
        for (int s = 1; s <= kSlots; ++s) {
            const int32_t c = g_.hand(p, s);
            if (c != 0 && PON_CHK(g_, 2, c, s) != 0) {
                g_.has_meld(p) = 1;
                NAKI_RTN(2, kMeldPon);
            }
        }
    }
    if (g_.hand_count(p) >= 3) {
        for (int s = 1; s <= kSlots; ++s) {
            const int32_t c = g_.hand(p, s);
            if (c != 0 && TIE_CHK(g_, c, s) != 0) {
                g_.has_meld(p) = 1;
                NAKI_RTN(2, kMeldChi);
            }
        }
    }
    if (g_.hand_count(p) >= 1 && SEVEN_CHK(g_) != 0) {
        g_.has_meld(p) = 1;
        NAKI_RTN(2, kMeldSeven);
    }
    if (g_.hand_count(p) >= 1 && g_.has_meld(p) == 1) {
        // A card laid onto a run can make an earlier slot playable: rescan from slot 1.
        int s = 1;
        while (s <= kSlots && g_.hand_count(p) >= 1) {
            int32_t r = TUKERU_CHK(g_, s);
            if (r != 0) {
                if (r == kMeldTukeEither) r = kMeldTukeRun;
                NAKI_RTN(2, r);
                s = 1;
            } else {
                ++s;
            }
        }
    }
}

void Engine::SUTERU_CHK() {
    const int32_t p = g_.turn;
    int32_t c[kSlots + 1];
    int32_t keep[kSlots + 1] = {};
    for (int s = 1; s <= kSlots; ++s) c[s] = g_.hand(p, s);

    for (int s = 1; s <= kSlots; ++s) {
        if (c[s] == 0) continue;
        const int32_t r = CARD_CNV(g_, c[s]);
        for (int d = 1; d <= 8; ++d) {
            if (g_.group_rank(d) != 0 && g_.group_rank(d) == r) {
                keep[s] = 4;
                break;
            }
        }
    }
    for (int s = 1; s <= kSlots; ++s) {
        if (c[s] != 0 && keep[s] < 4 && extends_run(g_, c[s])) keep[s] = 4;
    }
    bool seven_group = false;
    for (int d = 1; d <= 8; ++d) seven_group = seven_group || g_.group_rank(d) == 7;
    if (!seven_group) {
        for (int s = 1; s <= kSlots; ++s) {
            if (c[s] != 0 && keep[s] < 3 && is_six_or_eight(c[s])) keep[s] = 3;
        }
    }

    if (g_.hand_count(p) > 2) {
        // Only the first related card (by slot) counts for each slot.
        for (int s = 1; s <= kSlots; ++s) {
            if (c[s] == 0 || keep[s] >= 2) continue;
            for (int t = 1; t <= kSlots; ++t) {
                if (t == s || c[t] == 0) continue;
                if (run_partner(c[s], c[t])) {
                    keep[s] = 1;
                    keep[t] = std::max(keep[t], 1);
                    break;
                }
                if (rank_of(c[t]) == rank_of(c[s])) {
                    keep[s] = 2;
                    keep[t] = std::max(keep[t], 2);
                    break;
                }
            }
        }
        for (int s = 1; s <= kSlots; ++s) {
            if (c[s] == 0 || keep[s] != 0) continue;
            const int32_t look = gap_card(c[s]);
            if (look != 0 && g_.run_card(look) == 1) keep[s] = 1;
        }
    }

    // Lowest value first; within it the highest rank, then the lowest slot.
    int chosen = 0;
    for (int v = 0; v <= 4 && chosen == 0; ++v) {
        for (int r = 13; r >= 1 && chosen == 0; --r) {
            for (int t = 1; t <= kSlots; ++t) {
                if (c[t] != 0 && keep[t] == v && rank_of(c[t]) == r) {
                    chosen = t;
                    break;
                }
            }
        }
    }
    if (chosen == 0) return;  // no card held: cannot happen at a discard
    g_.hand(p, chosen) = 0;
    SUTERU_RTN(c[chosen], chosen);
}

void Engine::SUTERU_RTN(int32_t cd, int32_t mai) {
    g_.last_discard = cd;
    ++g_.discard_count;
    g_.discard_pile(g_.discard_count) = cd;
    if (obs_) obs_->on_discard(g_.turn, cd);
    view_.discard_card(g_.turn, mai, cd);

    if (g_.hand_count(g_.turn) < 1) {
        OWARI_RTN();
    } else if (g_.stock_out_count == 2) {
        game_drawn_ = true;
        view_.message("ドローです．．．", "引分け", Buttons::Ok, Icon::Exclamation);
        CD_OPEN();
        view_.pause(2000);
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
