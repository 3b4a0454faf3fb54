#include "melds/meld_tests.h"

#include "model/cards.h"

namespace kavalo {
namespace {

// The seats an offered discard is tested for: the three after the discarder, nearest first.
std::array<int32_t, 3> offer_seats(int32_t first) {
    return {first, next_player(first), next_player(next_player(first))};
}

// Same rank as the card whose other cards `others` are (the card itself is never among them).
bool in_others(const std::array<int32_t, 3>& others, int32_t cd) {
    return cd != 0 && (cd == others[0] || cd == others[1] || cd == others[2]);
}

// Run shapes 1-9: the offsets from the reference card of the two other cards of the run.
constexpr int32_t kShapeNeed[10][2] = {
    {0, 0},                        // unused
    {+1, +2}, {-1, -2},            // rank 1, rank 13
    {-1, +1}, {+1, +2},            // rank 2
    {-1, +1}, {-1, -2},            // rank 12
    {+1, +2}, {-1, +1}, {-1, -2},  // ranks 3-11: lowest, middle, highest
};

// The run shapes a card of rank r can stand in, ascending shape number.
struct Shapes {
    int32_t s[3] = {0, 0, 0};
    int n = 0;
};

// The choice by rank keeps the offsets inside one suit: rank 12 gets no +1, +2 shape. A rank
// outside 1 to 13 gives n = 0, so the callers find nothing.
Shapes shapes_of_rank(int32_t r) {
    Shapes sh;
    if (r == 1) {
        sh.s[sh.n++] = 1;
    } else if (r == 13) {
        sh.s[sh.n++] = 2;
    } else if (r == 2) {
        sh.s[sh.n++] = 3;
        sh.s[sh.n++] = 4;
    } else if (r == 12) {
        sh.s[sh.n++] = 5;
        sh.s[sh.n++] = 6;
    } else if (r >= 3 && r <= 11) {
        sh.s[sh.n++] = 7;
        sh.s[sh.n++] = 8;
        sh.s[sh.n++] = 9;
    }
    return sh;
}

bool shape_needs(int32_t shape, int32_t ref, int32_t cd) {
    return cd == ref + kShapeNeed[shape][0] || cd == ref + kShapeNeed[shape][1];
}

}  // namespace

bool goes_out_with_pairs(const GameState& g, int32_t p, int32_t card) {
    if (g.hand_count(p) != 7) return false;
    Arr<int32_t, 4> pair_count;
    Arr<int32_t, 7> paired;
    const auto others = same_rank_others(card);
    for (int s = 1; s <= 7; ++s) {
        if (in_others(others, g.hand(p, s))) {
            ++pair_count(1);
            paired(s) = 1;
        }
    }
    if (pair_count(1) == 1) {
        // Each further pair must be exactly two cards; the scan stops at the first rank that
        // has no partner or more than one, so k never passes 4 while slots remain.
        int k = 2;
        for (int s1 = 1; s1 <= 7; ++s1) {
            if (paired(s1)) continue;
            const auto mine = same_rank_others(g.hand(p, s1));
            for (int s2 = s1 + 1; s2 <= 7; ++s2) {
                if (paired(s2) || !in_others(mine, g.hand(p, s2))) continue;
                ++pair_count(k);
                paired(s1) = 1;
                paired(s2) = 1;
            }
            if (pair_count(k) != 1) break;
            ++k;
        }
    }
    return pair_count(1) == 1 && pair_count(2) == 1 && pair_count(3) == 1 && pair_count(4) == 1;
}

namespace {
// The seat's slots (1-8, ascending) holding the other cards of `card`'s rank; how many (0-3).
int same_rank_slots(const GameState& g, int32_t p, int32_t card, std::array<int32_t, 3>& at) {
    const auto others = same_rank_others(card);
    int n = 0;
    for (int s = 1; s <= kSlots; ++s) {
        if (in_others(others, g.hand(p, s))) at[static_cast<size_t>(n++)] = s;
    }
    return n;
}
}  // namespace

MeldSlots find_kan(const GameState& g, int32_t p, int32_t card, int32_t slot) {
    std::array<int32_t, 3> at{};
    if (g.hand_count(p) < 4 || same_rank_slots(g, p, card, at) != 3) return {};
    return {4, {slot, at[0], at[1], at[2]}, 1};
}

MeldSlots find_pon(const GameState& g, int32_t p, int32_t card, int32_t slot) {
    std::array<int32_t, 3> at{};
    const int n = g.hand_count(p) < 3 ? 0 : same_rank_slots(g, p, card, at);
    if (n < 2) return {};
    // With the fourth card of the rank held too there is a choice.
    return {3, {slot, at[0], at[1], 0}, n - 1};
}

MeldSlots find_chi(const GameState& g, int32_t p, int32_t card, int32_t slot) {
    MeldSlots m;
    if (g.hand_count(p) < 3) return m;
    Arr<int32_t, 9> shape_count;
    Arr2<int32_t, 9, 3> shape_slot;
    const Shapes sh = shapes_of_rank(rank_of(card));
    for (int s = 1; s <= kSlots; ++s) {
        const int32_t cd = g.hand(p, s);
        for (int j = 0; j < sh.n; ++j) {
            const int32_t shape = sh.s[j];
            if (shape_needs(shape, card, cd)) {
                ++shape_count(shape);
                shape_slot(shape, shape_count(shape) + 1) = s;
            }
        }
    }
    for (int shape = 1; shape <= 9; ++shape) {
        if (shape_count(shape) < 2) continue;
        if (m.ways == 0) {
            m.n = 3;
            m.slot = {slot, shape_slot(shape, 2), shape_slot(shape, 3), 0};
        }
        ++m.ways;
    }
    return m;
}

bool is_pon(int32_t c1, int32_t c2, int32_t c3) {
    const auto others = same_rank_others(c1);
    return in_others(others, c2) && in_others(others, c3);
}

bool is_chi(int32_t c1, int32_t c2, int32_t c3) {
    Arr<int32_t, 9> shape_count;
    const Shapes sh = shapes_of_rank(rank_of(c1));
    for (const int32_t cd : {c2, c3}) {
        for (int j = 0; j < sh.n; ++j) {
            if (shape_needs(sh.s[j], c1, cd)) ++shape_count(sh.s[j]);
        }
    }
    for (int shape = 1; shape <= 9; ++shape) {
        if (shape_count(shape) >= 2) return true;
    }
    return false;
}

int chi_ways(const GameState& g, int32_t p, int32_t card, int32_t (&pairs)[3][2]) {
    const Shapes sh = shapes_of_rank(rank_of(card));
    int ways = 0;
    for (int j = 0; j < sh.n; ++j) {
        int found = 0;
        int32_t at[2] = {0, 0};
        for (int s = 1; s <= kSlots && found < 2; ++s) {
            if (shape_needs(sh.s[j], card, g.hand(p, s))) at[found++] = s;
        }
        if (found < 2) continue;
        pairs[ways][0] = at[0];
        pairs[ways][1] = at[1];
        ++ways;
    }
    return ways;
}

MeldSlots find_sevens(const GameState& g, int32_t p) {
    MeldSlots m;
    if (g.hand_count(p) < 1) return m;
    for (int s = 1; s <= kSlots; ++s) {
        if (is_seven(g.hand(p, s))) m.slot[static_cast<size_t>(m.n++)] = s;
    }
    m.ways = m.n > 0 ? 1 : 0;
    return m;
}

bool extends_run(const GameState& g, int32_t card_no) {
    const int32_t r = rank_of(card_no);
    if (r == 0) return false;
    // No wrap: an ace has only its 2 as a neighbour, a king only its queen.
    const bool up = r < 13 && g.run_card(card_no + 1) != 0;
    const bool down = r > 1 && g.run_card(card_no - 1) != 0;
    return up || down;
}

bool fits_group(const GameState& g, int32_t card_no) {
    const int32_t r = rank_of(card_no);
    if (r == 0) return false;
    for (int i = 1; i <= 8; ++i) {
        if (g.group_rank(i) == r) return true;
    }
    return false;
}

int32_t lay_off_kind(const GameState& g, int32_t p, int32_t slot) {
    if (g.hand_count(p) < 1 || slot < 1 || slot > kSlots) return 0;
    const int32_t cd = g.hand(p, slot);
    if (cd == 0) return 0;
    const bool group = fits_group(g, cd);
    if (extends_run(g, cd)) return group ? kMeldLayOffEither : kMeldLayOffRun;
    return group ? kMeldLayOffGroup : 0;
}

int32_t pairs_caller(const GameState& g, int32_t first, int32_t card) {
    for (const int32_t p : offer_seats(first)) {
        if (goes_out_with_pairs(g, p, card)) return p;
    }
    return 0;
}

CallFound find_kan_call(const GameState& g, int32_t first, int32_t card) {
    for (const int32_t p : offer_seats(first)) {
        if (const MeldSlots m = find_kan(g, p, card, kSlots)) return {p, m};
    }
    return {};
}

CallFound find_pon_call(const GameState& g, int32_t first, int32_t card) {
    for (const int32_t p : offer_seats(first)) {
        if (const MeldSlots m = find_pon(g, p, card, kSlots)) return {p, m};
    }
    return {};
}

}  // namespace kavalo
