#include "engine/computer_player.h"

#include <algorithm>
#include <array>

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

Move ComputerPlayer::choose_call(const SeatView&, const std::vector<Move>& moves) {
    return moves.front();  // every call, with a choice of cards the first ones found
}

void ComputerPlayer::begin_meld_phase(const SeatView&) {
    phase_ = Phase::Kan;
    slot_ = 1;
}

Move ComputerPlayer::next_meld(const SeatView& seat) {
    const int32_t p = seat.seat();
    // What the meld tests need at the least, so that the slots that cannot pass are not
    // tested: they are the bulk of a look-ahead's time. Four of a rank for a ｶﾝ, three for a
    // ﾎﾟﾝ, a card one above or below for a ﾁｰ (every run shape has one).
    std::array<int, 14> of_rank{};
    std::array<bool, kCards + 2> held{};
    for (int s = 1; s <= kSlots; ++s) {
        const int32_t c = seat.hand(s);
        if (c == 0) continue;
        ++of_rank[static_cast<size_t>(rank_of(c))];
        held[static_cast<size_t>(c)] = true;
    }
    auto rank_count = [&](int32_t c) { return of_rank[static_cast<size_t>(rank_of(c))]; };
    auto has_neighbour = [&](int32_t c) {
        return held[static_cast<size_t>(c - 1)] || held[static_cast<size_t>(c + 1)];
    };
    for (;;) {
        switch (phase_) {
            case Phase::Kan:
                phase_ = Phase::Pon;
                slot_ = 1;
                if (seat.hand_count(p) >= 4) {
                    for (int s = 1; s <= kSlots; ++s) {
                        const int32_t c = seat.hand(s);
                        // One ｶﾝ from the hand per turn.
                        if (c == 0 || rank_count(c) != 4) continue;
                        if (const MeldSlots m = seat.find_kan(s))
                            return Move::meld(MoveKind::Kan, m);
                    }
                }
                break;
            case Phase::Pon:
                // The search goes on after the ﾎﾟﾝ just made; the tests skip a hand below three.
                while (slot_ <= kSlots) {
                    const int s = slot_++;
                    const int32_t c = seat.hand(s);
                    if (c == 0 || rank_count(c) < 3) continue;
                    if (const MeldSlots m = seat.find_pon(s)) return Move::meld(MoveKind::Pon, m);
                }
                phase_ = Phase::Chi;
                slot_ = 1;
                break;
            case Phase::Chi:
                while (slot_ <= kSlots) {
                    const int s = slot_++;
                    const int32_t c = seat.hand(s);
                    if (c == 0 || !has_neighbour(c)) continue;
                    if (const MeldSlots m = seat.find_chi(s)) return Move::meld(MoveKind::Chi, m);
                }
                phase_ = Phase::Seven;
                break;
            case Phase::Seven:
                phase_ = Phase::LayOff;
                // Every 7 held, laid while a card remains for the discard.
                if (const MeldSlots m = seat.find_sevens()) return Move::meld(MoveKind::Seven, m);
                break;
            case Phase::LayOff:
                // A card laid onto a run can make an earlier slot playable: search from slot 1
                // each time. A card that fits both ways goes onto the run.
                if (seat.hand_count(p) >= 1 && seat.has_meld(p)) {
                    for (int s = 1; s <= kSlots; ++s) {
                        const int32_t r = seat.lay_off_kind(s);
                        if (r != 0) return lay_off(seat, s, r != kMeldLayOffGroup);
                    }
                }
                phase_ = Phase::Done;
                break;
            case Phase::Done:
                return Move::pass();
        }
    }
}

Move ComputerPlayer::choose_discard(const SeatView& seat) {
    // Reads the seat's view directly: this runs in every look-ahead game, where a copy of the
    // whole state per discard was a large part of the time.
    const int32_t p = seat.seat();
    int32_t c[kSlots + 1];
    int32_t keep[kSlots + 1] = {};
    for (int s = 1; s <= kSlots; ++s) c[s] = seat.hand(s);

    for (int s = 1; s <= kSlots; ++s) {
        if (c[s] == 0) continue;
        const int32_t r = rank_of(c[s]);
        for (int d = 1; d <= 8; ++d) {
            if (seat.group_rank(d) != 0 && seat.group_rank(d) == r) {
                keep[s] = 4;
                break;
            }
        }
    }
    for (int s = 1; s <= kSlots; ++s) {
        if (c[s] != 0 && keep[s] < 4 && seat.extends_run(c[s])) keep[s] = 4;
    }
    bool seven_group = false;
    for (int d = 1; d <= 8; ++d) seven_group = seven_group || seat.group_rank(d) == 7;
    if (!seven_group) {
        for (int s = 1; s <= kSlots; ++s) {
            if (c[s] != 0 && keep[s] < 3 && is_six_or_eight(c[s])) keep[s] = 3;
        }
    }

    if (seat.hand_count(p) > 2) {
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
            if (look != 0 && seat.in_run(look)) keep[s] = 1;
        }
    }

    // Lowest value first; within it the highest rank, then the lowest slot.
    int32_t best = 0;
    for (int t = 1; t <= kSlots; ++t) {
        if (c[t] == 0) continue;
        if (best == 0 || keep[t] < keep[best] ||
            (keep[t] == keep[best] && rank_of(c[t]) > rank_of(c[best]))) {
            best = t;
        }
    }
    return Move::discard(best);  // slot 0 = no card held: cannot happen at a discard
}

}  // namespace kavalo
