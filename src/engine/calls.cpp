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
// the seat after the discarder; while a seat is asked, turn names that seat.
Engine::Offer Engine::offer_discard(CallKind from) {
    const int32_t card = g_.last_discard;
    const int32_t first = g_.turn;
    offer_first_ = first;
    struct EndOffer {
        Engine& e;
        ~EndOffer() {
            e.offer_first_ = 0;
            e.offered_to_ = 0;
            e.offered_.clear();
        }
    } end_offer{*this};

    if (from == CallKind::Tietoi) {
        if (const int32_t p = pairs_caller(g_, first, card)) {
            g_.turn = p;
            if (obs_) obs_->on_call(p, CallKind::Tietoi, card);
            go_out_with_pairs(PairsCard::LastDiscard);  // for the person too, without a question
            return Offer::Tietoi;
        }
    }

    Offer made = Offer::None;
    if (from <= CallKind::Kan) {
        const CallFound kan = find_kan_call(g_, first, card);
        if (kan.seat != 0) made = offer_call(kan.seat, MoveKind::Kan, kan.meld);
    }
    g_.select_mode = 0;
    if (made != Offer::None) return made;

    if (from <= CallKind::Pon) {
        const CallFound pon = find_pon_call(g_, first, card);
        if (pon.seat != 0) made = offer_call(pon.seat, MoveKind::Pon, pon.meld);
        if (made != Offer::None) return made;
    }
    // ﾁｰ only by the seat after the discarder.
    const MeldSlots chi = find_chi(g_, first, card, kSlots);
    if (chi) made = offer_call(first, MoveKind::Chi, chi);
    return made;
}

std::vector<Move> Engine::call_ways(int32_t p, MoveKind kind, const MeldSlots& found) const {
    std::vector<Move> ways{Move::meld(kind, found, true)};
    if (found.ways < 2) return ways;
    const int32_t card = g_.last_discard;
    auto way = [&](int32_t a, int32_t b) {
        Move m = Move::meld(kind, found, true);
        m.slot[1] = a;
        m.slot[2] = b;
        if (!(m == ways.front())) ways.push_back(m);
    };
    if (kind == MoveKind::Pon) {
        int32_t same[3] = {};
        int n = 0;
        for (int s = 1; s <= kSlots && n < 3; ++s) {
            const int32_t c = g_.hand(p, s);
            if (c != 0 && c != card && rank_of(c) == rank_of(card)) same[n++] = s;
        }
        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) way(same[a], same[b]);
        }
    } else if (kind == MoveKind::Chi) {
        int32_t pairs[3][2] = {};
        const int n = chi_ways(g_, p, card, pairs);
        for (int i = 0; i < n; ++i) way(pairs[i][0], pairs[i][1]);
    }
    return ways;
}

Engine::Offer Engine::offer_call(int32_t p, MoveKind kind, const MeldSlots& found) {
    g_.turn = p;
    offered_ = call_ways(p, kind, found);
    const size_t ways = offered_.size();
    offered_.push_back(Move::pass());
    offered_to_ = p;
    const Move answer = players_[p]->choose_call(view_of(p), offered_);
    offered_to_ = 0;
    if (answer.kind == MoveKind::Pass) {
        g_.turn = offer_first_;
        return Offer::None;
    }
    if (!plays_itself(p) && ways > 1) {
        // The person picks the two cards (select_card); the ﾎﾟﾝ or ﾁｰ button makes the call.
        view_.message(kind == MoveKind::Pon ? texts::kChoosePon : texts::kChooseChi,
                      texts::kTitleConfirm, Buttons::Ok, Icon::Exclamation);
        g_.select_mode = kind == MoveKind::Pon ? 1 : 2;
        light(p);
        return Offer::Select;
    }
    Move call = offered_.front();
    for (size_t i = 0; i < ways; ++i) {
        if (offered_[i] == answer) call = answer;
    }
    light(p);
    make_move(p, call);
    return Offer::Called;
}

void Engine::make_move(int32_t p, const Move& m) {
    switch (m.kind) {
        case MoveKind::Discard: {
            const int32_t slot = m.slot[0];
            const int32_t card = g_.hand(p, slot);
            g_.hand(p, slot) = 0;
            discard_from_hand(card, slot);
            break;
        }
        case MoveKind::Tietoi:
            go_out_with_pairs(PairsCard::Drawn);
            break;
        case MoveKind::Kan:
        case MoveKind::Pon:
        case MoveKind::Chi:
            if (m.claims) {
                if (obs_) obs_->on_call(p, call_kind(m), g_.last_discard);
                g_.hand(p, kSlots) = g_.last_discard;
            }
            g_.has_meld(p) = 1;
            lay_meld(p, m);
            break;
        case MoveKind::Seven:
            g_.has_meld(p) = 1;
            lay_meld(p, m);
            break;
        case MoveKind::LayOffGroup:
        case MoveKind::LayOffRun:
            lay_meld(p, m);
            break;
        case MoveKind::Pass:
            break;
    }
}

void Engine::pop_discard_pile() {
    if (g_.discard_count > 0) {
        g_.discard_pile(g_.discard_count) = 0;
        --g_.discard_count;
    }
    view_.pile_changed();
}

void Engine::lay_meld(int32_t p, const Move& m) {
    const int32_t kind = meld_kind(m);
    if (plays_itself(p)) {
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
        show_speech(p, pd_.member_name(p) + "\r\n" + text, kCallSpeechMs);
    }

    if (m.claims) pop_discard_pile();

    // A ｶﾝ, ﾎﾟﾝ or a lay-off onto a group goes to its rank's group; a ﾁｰ, a 7 and a lay-off
    // onto a run to the run grid.
    const bool group = kind == kMeldKan || kind == kMeldPon || kind == kMeldLayOffGroup;
    int32_t moved[4] = {};
    int n = 0;
    for (int i = 0; i < m.n; ++i) {
        // 7s go down while a card remains for the discard.
        if (kind == kMeldSeven && g_.hand_count(p) < 1) break;
        const int32_t s = m.slot[static_cast<size_t>(i)];
        if (s < 1 || s > kSlots || g_.hand(p, s) == 0) continue;
        moved[n++] = g_.hand(p, s);
        lay_card(p, group, s, g_.hand(p, s));
        if (!plays_itself(p)) sel_.selected(s) = 0;
    }
    if (n > 0 && obs_) obs_->on_meld(p, kind, moved, n);
}

void Engine::go_out_with_pairs(PairsCard card) {
    const int32_t p = g_.turn;
    if (card == PairsCard::LastDiscard) {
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
    end_won_game();
}

// Laying one card from the hand on the table: its place is recorded, the picture travels, the
// hand slot empties.
void Engine::lay_card(int32_t p, bool group, int32_t slot, int32_t card) {
    int32_t place = 0;
    if (group) {
        place = group_place(rank_of(card));
    } else {
        g_.run_card(card) = 1;
    }
    view_.move_to_table(p, slot, card, place);
    g_.laid_by(card) = p;
    d_.card_enabled(card) = false;
    g_.hand(p, slot) = 0;
    --g_.hand_count(p);
}

// The group entry of a rank: the first entry holding it or free. -1 when all eight hold other
// ranks; such a group gets no entry, so nothing can be laid off onto it.
int32_t Engine::group_place(int32_t rank) {
    for (int d = 1; d <= 8; ++d) {
        if (g_.group_rank(d) == rank || g_.group_rank(d) == 0) {
            g_.group_rank(d) = rank;
            return d;
        }
    }
    return -1;
}

}  // namespace kavalo
