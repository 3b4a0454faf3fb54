// Calls on a discard, the meld procedure and going out with pairs.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "melds/meld_tests.h"
#include "model/cards.h"
#include "model/texts.h"
#include "model/timings.h"

namespace kavalo {

// The offer of the last discard: ﾁｰﾄｲﾂ, ｶﾝ, ﾎﾟﾝ, ﾁｰ, from the call `from` on (a look-ahead takes
// the offer up where a seat was asked); the first call made ends it. turn has been advanced to
// the player after the discarder.
Engine::Offer Engine::offer_discard(CallKind from) {
    const int32_t card = g_.last_discard;
    // turn is the seat the test found.
    auto accepts = [&](CallKind kind) {
        return players_[g_.turn]->accept_call(SeatView(g_, g_.turn), kind);
    };

    if (from == CallKind::Tietoi && TIETOI_CHK(g_, 1, card) != 0) {
        if (obs_) obs_->on_call(g_.turn, CallKind::Tietoi, card);
        TIETOI_AGARI(0);  // for the person too, without a question
        return Offer::Tietoi;
    }

    bool kan = from <= CallKind::Kan && KAN_CHK(g_, 1, card, 8) != 0;
    if (kan) {
        if (accepts(CallKind::Kan)) {
            take_call(CallKind::Kan, kMeldKan);
        } else {
            g_.turn = g_.saved_turn;
            kan = false;
        }
    }
    g_.select_mode = 0;
    if (kan) return Offer::Called;

    // With a choice of cards a seat that plays by itself takes the first two found; the person
    // selects them.
    const int32_t pon = from <= CallKind::Pon ? PON_CHK(g_, 1, card, 8) : 0;
    if (pon != 0) {
        if (accepts(CallKind::Pon)) {
            if (pon == 1 || plays_itself(g_.turn)) {
                if (pon > 1) choose_call_cards(CallKind::Pon);
                take_call(CallKind::Pon, kMeldPon);
                return Offer::Called;
            }
            view_.message(texts::kChoosePon, texts::kTitleConfirm, Buttons::Ok, Icon::Exclamation);
            g_.select_mode = 1;
            view_.turn_changed(g_.turn);
            return Offer::Select;
        }
        g_.turn = g_.saved_turn;
    }

    const int32_t tie = TIE_CHK(g_, card, 8);
    if (tie != 0) {
        if (accepts(CallKind::Chi)) {
            if (tie == 1 || plays_itself(g_.turn)) {
                if (tie > 1) choose_call_cards(CallKind::Chi);
                take_call(CallKind::Chi, kMeldChi);
                return Offer::Called;
            }
            view_.message(texts::kChooseChi, texts::kTitleConfirm, Buttons::Ok, Icon::Exclamation);
            g_.select_mode = 2;
            view_.turn_changed(g_.turn);
            return Offer::Select;
        }
    }
    return Offer::None;
}

// A ﾎﾟﾝ or ﾁｰ of a seat that plays by itself, with more than one way to make it: the seat's
// player picks the hand cards. The first way is what the test found (and left in pon_slot or
// chi_slot), so the rules' players meld as they always did.
void Engine::choose_call_cards(CallKind call) {
    const int32_t p = g_.turn;
    const int32_t card = g_.last_discard;
    std::vector<CallCards> ways;
    if (call == CallKind::Pon) {
        int32_t same[3] = {};
        int n = 0;
        for (int s = 1; s <= kSlots && n < 3; ++s) {
            const int32_t c = g_.hand(p, s);
            if (c != 0 && c != card && rank_of(c) == rank_of(card)) same[n++] = s;
        }
        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) ways.push_back({same[a], same[b]});
        }
    } else {
        int32_t slots[3][2] = {};
        const int n = chi_ways(g_, card, slots);
        for (int i = 0; i < n; ++i) ways.push_back({slots[i][0], slots[i][1]});
    }
    if (ways.size() < 2) return;
    const int chosen = players_[p]->choose_call_cards(SeatView(g_, p), call, ways);
    if (chosen < 1 || chosen >= static_cast<int>(ways.size())) return;  // the first, as found
    auto& slots = call == CallKind::Pon ? g_.pon_slot : g_.chi_slot;
    slots(2) = ways[static_cast<size_t>(chosen)].first;
    slots(3) = ways[static_cast<size_t>(chosen)].second;
}

// A call the test has found for turn: the claimed card goes into slot 8 and the meld is made.
void Engine::take_call(CallKind call, int meld) {
    if (obs_) obs_->on_call(g_.turn, call, g_.last_discard);
    view_.turn_changed(g_.turn);
    g_.has_meld(g_.turn) = 1;
    g_.hand(g_.turn, 8) = g_.last_discard;
    NAKI_RTN(1, meld);
}

void Engine::pop_discard_pile() {
    if (g_.discard_count > 0) {
        g_.discard_pile(g_.discard_count) = 0;
        --g_.discard_count;
    }
    view_.pile_changed();
}

void Engine::NAKI_RTN(int32_t source, int32_t kind) {
    const int32_t p = g_.turn;
    // A seat that plays by itself announces its meld and lays all its 7s; the person lays only
    // the selected card.
    const bool by_itself = plays_itself(p);

    if (by_itself) {
        std::string text;
        switch (kind) {
            case kMeldKan:
                text = texts::tr(texts::kCallKan) + line(p, 1);
                break;
            case kMeldPon:
                text = texts::tr(texts::kCallPon) + line(p, 1);
                break;
            case kMeldChi:
                text = texts::tr(texts::kCallChi) + line(p, 1);
                break;
            case kMeldSeven:
                text = line(p, 3);
                break;
            default:
                text = line(p, 4);
                break;
        }
        view_.pause(kCallPauseMs);
        FRM_DSP(p, pd_.member_name(p) + "\r\n" + text, kCallSpeechMs);
    }

    if (source == 1) pop_discard_pile();

    int32_t moved[4] = {};
    int n = 0;
    auto move = [&](int32_t placement, int32_t slot) {
        if (slot < 1 || slot > kSlots || g_.hand(p, slot) == 0) return;
        moved[n++] = g_.hand(p, slot);
        ZAHYO_IDO(placement, slot, g_.hand(p, slot));
    };
    auto move_group = [&](auto& slots, int count, int32_t placement) {
        for (int j = 1; j <= count; ++j) {
            const int32_t s = slots(j);
            move(placement, s);
            if (p == 1 && s >= 1 && s <= kSlots && g_.selected(s)) g_.selected(s) = 0;
            slots(j) = 0;
        }
    };

    switch (kind) {
        case kMeldKan:
            move_group(g_.kan_slot, 4, 1);
            break;
        case kMeldPon:
            move_group(g_.pon_slot, 3, 2);
            break;
        case kMeldChi:
            move_group(g_.chi_slot, 3, 3);
            break;
        case kMeldSeven:
            if (by_itself) {
                // Every 7 goes down while a card remains for the discard.
                for (int k = 1; k <= 4; ++k) {
                    if (g_.hand_count(p) < 1) break;
                    if (g_.seven_slot(k) != 0) {
                        move(3, g_.seven_slot(k));
                        g_.seven_slot(k) = 0;
                    }
                }
            } else {
                // Only the selected 7.
                for (int j = 1; j <= kSlots && n == 0; ++j) {
                    if (!g_.selected(j)) continue;
                    for (int k = 1; k <= 4; ++k) {
                        if (g_.seven_slot(k) != j) continue;
                        move(3, j);
                        g_.seven_slot(k) = 0;
                        g_.selected(j) = 0;
                        break;
                    }
                }
            }
            break;
        case kMeldTukeGroup:
        case kMeldTukeRun: {
            const int32_t placement = kind == kMeldTukeGroup ? 4 : 5;
            if (by_itself) {
                if (g_.hand_count(p) >= 1 && g_.tuke_slot != 0) {
                    move(placement, g_.tuke_slot);
                    g_.tuke_slot = 0;
                }
            } else {
                for (int j = 1; j <= kSlots; ++j) {
                    if (g_.selected(j) && j == g_.tuke_slot) {
                        move(placement, j);
                        g_.tuke_slot = 0;
                        g_.selected(j) = 0;
                        break;
                    }
                }
            }
            break;
        }
        default:
            break;
    }
    if (n > 0 && obs_) obs_->on_meld(p, kind, moved, n);
}

void Engine::TIETOI_AGARI(int32_t own_card) {
    const int32_t p = g_.turn;
    if (own_card == 0) {
        g_.hand(p, 8) = g_.last_discard;
        pop_discard_pile();
        view_.tietoi_claim(p, g_.last_discard);
    } else if (obs_) {
        obs_->on_tietoi(p, g_.hand(p, 8));
    }
    if (plays_itself(p)) {
        view_.open_winner_hand(p);
        for (int s = 1; s <= kSlots; ++s) g_.hand(p, s) = 0;
    }
    view_.message(pd_.member_name(p) + "\r\n" + line(p, 2), texts::kTitleWin, Buttons::Ok,
                  Icon::Exclamation);
    g_.tietoi_win = 1;
    OWARI_RTN();
}

// Laying one card from the hand on the table: its place is recorded, the picture travels, the
// hand slot empties.
void Engine::ZAHYO_IDO(int32_t placement, int32_t slot, int32_t card) {
    int32_t group = 0;
    if (placement == 1 || placement == 2 || placement == 4) {
        group = KAN_ZAHYO(CARD_CNV(g_, card));
    } else {
        TIE_ZAHYO(card);
    }
    view_.move_to_table(g_.turn, slot, card, group);
    g_.laid_by(card) = g_.turn;
    g_.card_enabled(card) = false;
    g_.hand(g_.turn, slot) = 0;
    --g_.hand_count(g_.turn);
}

// The group entry of a rank: the first entry holding it or free. -1 when all eight hold other
// ranks; such a group gets no entry, so nothing can be laid off onto it.
int32_t Engine::KAN_ZAHYO(int32_t rank) {
    for (int d = 1; d <= 8; ++d) {
        if (g_.group_rank(d) == rank || g_.group_rank(d) == 0) {
            g_.group_rank(d) = rank;
            return d;
        }
    }
    return -1;
}

void Engine::TIE_ZAHYO(int32_t card) {
    CARD_CNV(g_, card);
    g_.run_card(card) = 1;
}

}  // namespace kavalo
