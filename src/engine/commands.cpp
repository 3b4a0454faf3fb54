// The person's card selection and the seven command buttons.

#include <algorithm>
#include <initializer_list>

#include "engine/engine.h"
#include "melds/meld_tests.h"
#include "model/cards.h"
#include "model/texts.h"

namespace kavalo {

void Engine::disable_commands() {
    for (bool& b : d_.cmd_enabled) b = false;
    show_controls();
}

namespace {
void set_hand_clickable(const GameState& g, TableDisplay& d, bool clickable) {
    for (int s = 1; s <= kSlots; ++s) {
        const int32_t c = g.hand(g.turn, s);
        if (c != 0) d.card_enabled(c) = clickable;
    }
}
}  // namespace

// The pictures of the hand of the seat whose turn it is (the person's, when enabled).
void Engine::enable_hand() {
    set_hand_clickable(g_, d_, true);
    show_controls();
}

void Engine::disable_hand() {
    set_hand_clickable(g_, d_, false);
    show_controls();
}

namespace {
// The selected slots, ascending.
int selected_slots(const Selection& g, int32_t (&sel)[kSlots]) {
    int n = 0;
    for (int j = 1; j <= kSlots; ++j) {
        if (g.selected(j)) sel[n++] = j;
    }
    return n;
}

}  // namespace

Move Engine::selection_move(Cmd cmd, bool onto_run) const {
    const int32_t p = g_.turn;
    int32_t sel[kSlots] = {};
    const int n = selected_slots(sel_, sel);
    if (n != sel_.selected_count) return Move::pass();
    auto cards = [&](MoveKind kind, std::initializer_list<int32_t> at, bool claims = false) {
        Move m{kind, claims, 0, {}, 0};
        for (const int32_t s : at) m.slot[static_cast<size_t>(m.n++)] = s;
        return m;
    };
    if (g_.select_mode == 1 || g_.select_mode == 2) {
        // Two cards of the hand with the claimed discard, which goes down last.
        const bool pon = g_.select_mode == 1;
        if (n != 2 || cmd != (pon ? kCmdPon : kCmdChi)) return Move::pass();
        return cards(pon ? MoveKind::Pon : MoveKind::Chi, {sel[0], sel[1], kSlots}, true);
    }
    switch (cmd) {
        case kCmdTietoi:
            return Move::tietoi();
        case kCmdKan:
            // The last card selected leads, as the ｶﾝ has always been laid.
            return n == 4 ? cards(MoveKind::Kan, {sel[3], sel[0], sel[1], sel[2]}) : Move::pass();
        case kCmdPon:
            return n == 3 ? cards(MoveKind::Pon, {sel[0], sel[1], sel[2]}) : Move::pass();
        case kCmdChi:
            return n == 3 ? cards(MoveKind::Chi, {sel[0], sel[1], sel[2]}) : Move::pass();
        case kCmd7:
            return n == 1 ? cards(MoveKind::Seven, {sel[0]}) : Move::pass();
        case kCmdLayOff:
            return n == 1 ? lay_off(view_of(p), sel[0], onto_run) : Move::pass();
        case kCmdDiscard:
            return n == 1 ? Move::discard(sel[0]) : Move::pass();
        default:
            return Move::pass();
    }
}

bool Engine::persons_move_legal(const Move& m) const {
    if (m.kind == MoveKind::Pass) return false;
    for (const Move& legal : legal_moves(g_.turn)) {
        if (same_cards(legal, m)) return true;
    }
    return false;
}

void Engine::select_card(int32_t card_no) {
    const int32_t p = g_.turn;
    int s = 0;
    for (int j = 1; j <= kSlots; ++j) {
        if (g_.hand(p, j) == card_no) {
            s = j;
            break;
        }
    }
    if (s == 0) return;

    if (sel_.selected(s) == 0) {
        sel_.selected(s) = 1;
        ++sel_.selected_count;
        view_.card_raised(card_no, true);
    } else {
        sel_.selected(s) = 0;
        --sel_.selected_count;
        view_.card_raised(card_no, false);
    }
    // A button is live when the selection makes a legal move with it.
    for (int c = 0; c < kCmdCount; ++c) {
        const Cmd cmd = static_cast<Cmd>(c);
        bool live = false;
        if (cmd == kCmdTietoi) {
            live = false;  // the turn driver enables it, as the only move
        } else if (cmd == kCmdLayOff) {
            live = persons_move_legal(selection_move(cmd, false)) ||
                   persons_move_legal(selection_move(cmd, true));
        } else {
            live = persons_move_legal(selection_move(cmd));
        }
        d_.cmd_enabled[c] = live;
    }
    show_controls();
}

void Engine::apply_for_person(const Move& m) {
    const int32_t p = g_.turn;
    // The selection gives way to the move.
    for (int s = 1; s <= kSlots; ++s) {
        if (sel_.selected(s) != 0 && g_.hand(p, s) != 0) view_.card_raised(g_.hand(p, s), false);
    }
    sel_ = {};
    disable_hand();
    disable_commands();
    persons_move(m);
}

void Engine::run_command(Cmd cmd) {
    disable_hand();
    disable_commands();
    Move m = selection_move(cmd);
    if (cmd == kCmdLayOff) {
        // A card that fits both ways: the person says where.
        const bool group = persons_move_legal(selection_move(cmd, false));
        const bool run = persons_move_legal(selection_move(cmd, true));
        bool onto_run = run;
        if (group && run) {
            onto_run = view_.message(texts::kAskAddToPon, texts::kTitleConfirm, Buttons::YesNo,
                                     Icon::Exclamation) != Answer::Yes;
        }
        m = selection_move(cmd, onto_run);
    }
    persons_move(m);
}

// The person's move, with the pictures and buttons already disabled.
void Engine::persons_move(const Move& m) {
    if (!persons_move_legal(m)) {
        // Cannot happen with the buttons live only for a legal move; the turn goes on.
        enable_hand();
        return;
    }
    make_move(g_.turn, m);
    switch (m.kind) {
        case MoveKind::Tietoi:
        case MoveKind::Discard:
            sel_.selected.fill(0);
            sel_.selected_count = 0;
            play_turns();
            return;
        default:
            break;
    }
    g_.select_mode = 0;
    sel_.selected_count = 0;
    enable_hand();
    // The turn goes on from the person's next click.
    quiet_point(SavedMatch::Point::HomeSeatsTurn);
}

}  // namespace kavalo
