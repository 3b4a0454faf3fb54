// The person's card selection and the seven command buttons.

#include "engine/engine.h"
#include "melds/meld_tests.h"
#include "model/cards.h"
#include "model/texts.h"

namespace kavalo {

void Engine::CMDCLS() {
    for (bool& b : g_.cmd_enabled) b = false;
    show_controls();
}

// Only cards now in seat 1's hand are touched, so a card already laid on the table keeps the
// disabled state ZAHYO_IDO gave it. Any value but 1 disables.
void Engine::IMGACT(int32_t enable) {
    for (int s = 1; s <= kSlots; ++s) {
        const int32_t c = g_.hand(1, s);
        if (c != 0) g_.card_enabled(c) = enable == 1;
    }
    show_controls();
}

// A click toggles the card, then the command buttons are worked out afresh from the whole
// selection, whose size decides which melds are tested.
void Engine::select_card(int32_t cd_no) {
    int s = 0;
    for (int j = 1; j <= kSlots; ++j) {
        if (g_.hand(1, j) == cd_no) {
            s = j;
            break;
        }
    }
    // A card that is not in seat 1's hand is ignored before any state changes.
    if (s == 0) return;

    if (g_.selected(s) == 0) {
        g_.selected(s) = 1;
        ++g_.selected_count;
        view_.card_raised(cd_no, true);
    } else {
        g_.selected(s) = 0;
        --g_.selected_count;
        view_.card_raised(cd_no, false);
    }
    for (bool& b : g_.cmd_enabled) b = false;

    int sel[kSlots] = {};
    int n = 0;
    for (int j = 1; j <= kSlots; ++j) {
        if (g_.selected(j)) sel[n++] = j;
    }

    if (g_.select_mode == 1 || g_.select_mode == 2) {
        // Two cards of the hand with the claimed discard in slot 8.
        if (g_.selected_count == 2 && n == 2) {
            // Until now the claimed card lies only on the discard pile; the test reads it from
            // slot 8, as take_call arranges for the other calls. NAKI_RTN with source 1 takes it
            // off the pile later.
            g_.hand(1, 8) = g_.last_discard;
            if (g_.select_mode == 1) {
                g_.cmd_enabled[kCmdPon] = PON_CHK2(g_, sel[0], sel[1], 8) != 0;
            } else {
                g_.cmd_enabled[kCmdTie] = TIE_CHK2(g_, sel[0], sel[1], 8) != 0;
            }
        }
    } else if (g_.selected_count == 4 && n == 4) {
        int ok = 0;
        for (int i = 0; i < 4; ++i) {
            if (KAN_CHK(g_, 2, g_.hand(1, sel[i]), sel[i]) != 0) ++ok;
            // KAN_CHK can leave turn on another seat, so it is put back before the next card is
            // tested.
            g_.turn = g_.saved_turn;
        }
        // Four cards of two ranks whose other cards are all in hand would pass each test, but
        // the ｶﾝ would then lay cards that were not selected.
        const int32_t r = rank_of(g_.hand(1, sel[0]));
        bool one_rank = true;
        for (int i = 1; i < 4; ++i) one_rank = one_rank && rank_of(g_.hand(1, sel[i])) == r;
        g_.cmd_enabled[kCmdKan] = ok == 4 && one_rank;
    } else if (g_.selected_count == 3 && n == 3) {
        // The group test comes first and the run test is tried only when it fails, so three cards
        // enable at most one button.
        if (PON_CHK2(g_, sel[0], sel[1], sel[2]) != 0) {
            g_.cmd_enabled[kCmdPon] = true;
        } else if (TIE_CHK2(g_, sel[0], sel[1], sel[2]) != 0) {
            g_.cmd_enabled[kCmdTie] = true;
        }
    } else if (g_.selected_count == 1 && n == 1) {
        bool seven = false;
        if (SEVEN_CHK(g_) != 0) {
            // Holding a playable 7 is not enough: the selected slot must be one SEVEN_CHK listed.
            // With 7s listed in slots 2 and 5, selecting slot 3 leaves the button off.
            for (int k = 1; k <= 4; ++k) seven = seven || g_.seven_slot(k) == sel[0];
        }
        g_.cmd_enabled[kCmd7] = seven;
        if (g_.has_meld(1) == 1) {
            const int32_t r = TUKERU_CHK(g_, sel[0]);
            if (r != 0) {
                // Kept for run_command, which asks the person when the card fits both a group and
                // a run.
                g_.tuke_kind = r;
                g_.cmd_enabled[kCmdTuke] = true;
            }
        }
        g_.cmd_enabled[kCmdSute] = true;
    }
    show_controls();
}

// Cards and buttons go off first. A meld turns the cards back on at the end, while a win or a
// discard returns early through PLAY_GAME.
void Engine::run_command(Cmd cmd) {
    IMGACT(0);
    CMDCLS();
    switch (cmd) {
        case kCmdTietoi:
            // A nonzero argument means the win is on the seat's own card, so nothing is taken from
            // the discard pile.
            TIETOI_AGARI(1);
            g_.selected_count = 0;
            PLAY_GAME();
            return;
        case kCmdKan:
            g_.has_meld(g_.turn) = 1;
            NAKI_RTN(2, kMeldKan);
            break;
        case kCmdPon:
            g_.has_meld(g_.turn) = 1;
            // In this mode the meld claims the discard: it is reported as a call, and source 1
            // removes the card from the pile. Source 2 melds from the hand alone and leaves the
            // pile as it is.
            if (g_.select_mode == 1) {
                if (obs_) obs_->on_call(g_.turn, CallKind::Pon, g_.last_discard);
                NAKI_RTN(1, kMeldPon);
            } else {
                NAKI_RTN(2, kMeldPon);
            }
            g_.select_mode = 0;
            break;
        case kCmdTie:
            g_.has_meld(g_.turn) = 1;
            if (g_.select_mode == 2) {
                if (obs_) obs_->on_call(g_.turn, CallKind::Chi, g_.last_discard);
                NAKI_RTN(1, kMeldChi);
            } else {
                NAKI_RTN(2, kMeldChi);
            }
            g_.select_mode = 0;
            break;
        case kCmd7:
            g_.has_meld(g_.turn) = 1;
            NAKI_RTN(2, kMeldSeven);
            break;
        case kCmdTuke: {
            int32_t kind = g_.tuke_kind;
            if (kind == kMeldTukeEither) {
                // Any answer but Yes lays the card onto the run.
                kind = view_.message(texts::kAskAddToPon, texts::kTitleConfirm, Buttons::YesNo,
                                     Icon::Exclamation) == Answer::Yes
                           ? kMeldTukeGroup
                           : kMeldTukeRun;
            }
            NAKI_RTN(2, kind);
            break;
        }
        case kCmdSute: {
            int s = 0;
            for (int j = 1; j <= kSlots && s == 0; ++j) {
                if (g_.selected(j)) s = j;
            }
            if (s == 0) break;
            const int32_t card = g_.hand(1, s);
            // The slot must be empty before SUTERU_RTN, which closes the gaps in the hand;
            // otherwise the card would be both on the pile and in the hand.
            g_.hand(1, s) = 0;
            SUTERU_RTN(card, s);
            // The flag belongs to the slot, not the card: after a discard from slot 2 of a full
            // row, the card from slot 3 sits there and must not count as selected.
            g_.selected(s) = 0;
            g_.selected_count = 0;
            PLAY_GAME();
            return;
        }
        default:
            return;
    }
    // NAKI_RTN clears the flags of the slots it lays but not this count.
    g_.selected_count = 0;
    IMGACT(1);
    // The turn goes on from the person's next click.
    quiet_point(SavedMatch::Point::SeatOnesTurn);
}

}  // namespace kavalo
