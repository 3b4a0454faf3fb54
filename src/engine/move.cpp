/*
 * Compares, names, builds, checks and lists moves as plain values, without changing the table. The
 * legality test is the centre: the listing forms candidates from the cards a seat holds, takes its
 * lay-offs from the same builder others can call, and keeps just what that test accepts.
 * Everything about the table is read through the seat's view passed in, and nothing is kept
 * between calls.
 */
#include "engine/move.h"

#include <algorithm>

#include "engine/player.h"
#include "model/cards.h"

namespace kavalo {

// Sorts copies of the used slots, so 8,2,5 and 2,5,8 both become 2,5,8 and match. Slots past n are
// ignored, and the clamp keeps the sort inside the four-element array.
bool same_cards(const Move& a, const Move& b) {
    if (a.kind != b.kind || a.claims != b.claims || a.n != b.n || a.onto != b.onto) return false;
    auto x = a.slot, y = b.slot;
    const auto n = static_cast<std::ptrdiff_t>(std::clamp(a.n, 0, 4));
    std::sort(x.begin(), x.begin() + n);
    std::sort(y.begin(), y.begin() + n);
    return std::equal(x.begin(), x.begin() + n, y.begin());
}

int32_t meld_kind(const Move& m) {
    switch (m.kind) {
        case MoveKind::Kan:
            return kMeldKan;
        case MoveKind::Pon:
            return kMeldPon;
        case MoveKind::Chi:
            return kMeldChi;
        case MoveKind::Seven:
            return kMeldSeven;
        case MoveKind::LayOffGroup:
            return kMeldLayOffGroup;
        case MoveKind::LayOffRun:
            return kMeldLayOffRun;
        default:
            return 0;
    }
}

// Tietoi is also the result for kinds that are no call, such as a pass or a discard.
CallKind call_kind(const Move& m) {
    switch (m.kind) {
        case MoveKind::Kan:
            return CallKind::Kan;
        case MoveKind::Pon:
            return CallKind::Pon;
        case MoveKind::Chi:
            return CallKind::Chi;
        default:
            return CallKind::Tietoi;
    }
}

std::string to_string(const Move& m) {
    // Indexed by the value of MoveKind, so the order here must follow the enum.
    static const char* const kNames[] = {"pass", "tietoi", "kan", "pon",    "chi",
                                         "7",    "group",  "run", "discard"};
    std::string s = kNames[static_cast<int>(m.kind)];
    if (m.claims) s += " claim";
    for (int i = 0; i < m.n; ++i)
        s += (i ? "," : " ") + std::to_string(m.slot[static_cast<size_t>(i)]);
    if (m.onto != 0) s += " onto " + std::to_string(m.onto);
    return s;
}

namespace {

// Whether onto is a run card next to cd (of its suit, no wrap).
bool touches_run(const SeatView& seat, int32_t cd, int32_t onto) {
    // The rank bounds stop an ace or a 13 from touching the neighbouring number in another suit.
    const int32_t r = rank_of(cd);
    return (r > 1 && onto == cd - 1 && seat.in_run(cd - 1)) ||
           (r < 13 && onto == cd + 1 && seat.in_run(cd + 1));
}

// The run card a lay-off of cd onto a run is named by: the lower neighbour first; 0 for none.
int32_t run_neighbour(const SeatView& seat, int32_t cd) {
    if (touches_run(seat, cd, cd - 1)) return cd - 1;
    if (touches_run(seat, cd, cd + 1)) return cd + 1;
    return 0;
}

}  // namespace

Move lay_off(const SeatView& seat, int32_t slot, bool onto_run) {
    // A slot outside the hand gives card 0 instead of a read out of range; legal_turn_move then
    // refuses the move by its slot.
    const int32_t cd = slot >= 1 && slot <= kSlots ? seat.hand(slot) : 0;
    if (onto_run) return {MoveKind::LayOffRun, false, 1, {slot, 0, 0, 0}, run_neighbour(seat, cd)};
    return {MoveKind::LayOffGroup, false, 1, {slot, 0, 0, 0}, rank_of(cd)};
}

bool legal_turn_move(const SeatView& seat, const Move& m) {
    // The bounds on n also protect the four-element arrays indexed below.
    if (m.claims || m.n < 1 || m.n > 4) return false;
    int32_t c[4] = {};
    for (int i = 0; i < m.n; ++i) {
        const int32_t s = m.slot[static_cast<size_t>(i)];
        if (s < 1 || s > kSlots || seat.hand(s) == 0) return false;
        for (int j = 0; j < i; ++j) {
            // A slot named twice would let two cards pass as three of a rank.
            if (m.slot[static_cast<size_t>(j)] == s) return false;
        }
        c[i] = seat.hand(s);
    }
    // The count is still 7 when an eighth card has been drawn, so it leaves room for the discard:
    // at 3, four cards are held and a kan would leave none to discard.
    const int32_t kept = seat.hand_count(seat.seat());
    switch (m.kind) {
        case MoveKind::Kan:
            // Four distinct cards of one rank are its four cards.
            return m.n == 4 && kept >= 4 && rank_of(c[0]) == rank_of(c[1]) &&
                   rank_of(c[0]) == rank_of(c[2]) && rank_of(c[0]) == rank_of(c[3]);
        case MoveKind::Pon:
            return m.n == 3 && kept >= 3 && is_pon(c[0], c[1], c[2]);
        case MoveKind::Chi:
            return m.n == 3 && kept >= 3 && is_chi(c[0], c[1], c[2]);
        case MoveKind::Seven:
            // The meld lays them while a card remains to discard: the first one always can.
            for (int i = 0; i < m.n; ++i) {
                if (!is_seven(c[i])) return false;
            }
            return kept >= 1;
        case MoveKind::LayOffGroup:
        case MoveKind::LayOffRun: {
            if (m.n != 1 || !seat.has_meld(seat.seat())) return false;
            const int32_t fits = seat.lay_off_kind(m.slot[0]);
            if (m.kind == MoveKind::LayOffGroup) {
                return (fits == kMeldLayOffGroup || fits == kMeldLayOffEither) &&
                       m.onto == rank_of(c[0]);
            }
            // Either neighbour is accepted, so a card between two runs may join the one named by
            // onto.
            return (fits == kMeldLayOffRun || fits == kMeldLayOffEither) &&
                   touches_run(seat, c[0], m.onto);
        }
        case MoveKind::Discard:
            return m.n == 1;
        default:
            return false;
    }
}

std::vector<Move> turn_moves(const SeatView& seat) {
    std::vector<Move> out;
    auto add = [&](const Move& m) {
        if (legal_turn_move(seat, m)) out.push_back(m);
    };
    // Slots are gathered in ascending order, so the nested loops meet each set of cards once:
    // eight cards give 56 threes and 70 fours.
    std::vector<int32_t> held;
    for (int s = 1; s <= kSlots; ++s) {
        if (seat.hand(s) != 0) held.push_back(s);
    }
    const size_t n = held.size();
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = a + 1; b < n; ++b) {
            for (size_t c = b + 1; c < n; ++c) {
                const std::array<int32_t, 4> three{held[a], held[b], held[c], 0};
                add({MoveKind::Pon, false, 3, three, 0});
                add({MoveKind::Chi, false, 3, three, 0});
                for (size_t d = c + 1; d < n; ++d) {
                    add({MoveKind::Kan, false, 4, {held[a], held[b], held[c], held[d]}, 0});
                }
            }
        }
    }
    Move all_sevens{MoveKind::Seven, false, 0, {}, 0};
    for (const int32_t s : held) {
        const int32_t cd = seat.hand(s);
        if (is_seven(cd)) {
            add({MoveKind::Seven, false, 1, {s, 0, 0, 0}, 0});
            all_sevens.slot[static_cast<size_t>(all_sevens.n++)] = s;
        }
    }
    // A single 7 is already listed. Three 7s give three single moves and one with all three, but
    // no pairs.
    if (all_sevens.n > 1) add(all_sevens);
    for (const int32_t s : held) {
        add(lay_off(seat, s, false));
        add(lay_off(seat, s, true));
    }
    // A held card can always be discarded, so the list is empty only for an empty hand.
    for (const int32_t s : held) add(Move::discard(s));
    return out;
}

}  // namespace kavalo
