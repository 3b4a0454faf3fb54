/*
 * Tests whether hands can make same-rank or run melds with a given card, and whether a hand card
 * extends a recorded group or run. The answer is a return code, with the slots involved left in
 * GameState or, for chi_ways, in the caller's array. Same-rank searches read g.other_suit, so
 * MARK_CNV must run for the right card before in_other_suit is asked. TIETOI_CHK, KAN_CHK and
 * PON_CHK can search several players; they keep the old turn in saved_turn and move turn to the
 * player found.
 */
#include "melds/meld_tests.h"

#include "model/cards.h"

namespace kavalo {
namespace {

// The players a test looks at: with a discard offered, the three after the discarder (turn
// already points at the first of them), nearest first; otherwise the current player alone.
struct Candidates {
    int32_t p[3] = {0, 0, 0};
    int n = 0;
};

// Order matters, as the callers stop at the first match: the nearest player wins.
Candidates candidates(const GameState& g, int32_t mode) {
    Candidates c;
    c.p[c.n++] = g.turn;
    if (mode == 1) {
        c.p[c.n++] = next_player(g.turn);
        c.p[c.n++] = next_player(next_player(g.turn));
    }
    return c;
}

// Same rank as the card last given to MARK_CNV (the card itself is never in other_suit).
bool in_other_suit(const GameState& g, int32_t cd) {
    return cd == g.other_suit(1) || cd == g.other_suit(2) || cd == g.other_suit(3);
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

// Looks for four pairs made of seven hand cards and cd_no. Given a 5, the hand 5 9 9 2 2 K K
// counts 1 in all four places and returns 1; with a third 9 in place of a 2, the count for the
// nines is 2 and the test fails.
int32_t TIETOI_CHK(GameState& g, int32_t mode, int32_t cd_no) {
    g.saved_turn = g.turn;
    const Candidates c = candidates(g, mode);
    for (int i = 0; i < c.n; ++i) {
        const int32_t p = c.p[i];
        Arr<int32_t, 4> pair_count;
        Arr<int32_t, 7> paired;
        if (g.hand_count(p) != 7) continue;

        MARK_CNV(g, cd_no);
        for (int s = 1; s <= 7; ++s) {
            if (in_other_suit(g, g.hand(p, s))) {
                ++pair_count(1);
                paired(s) = 1;
            }
        }
        if (pair_count(1) == 1) {
            // Each further pair must be exactly two cards; the scan stops at the first rank
            // that has no partner or more than one, so k never passes 4 while slots remain.
            int k = 2;
            for (int s1 = 1; s1 <= 7; ++s1) {
                if (paired(s1)) continue;
                MARK_CNV(g, g.hand(p, s1));
                for (int s2 = s1 + 1; s2 <= 7; ++s2) {
                    if (paired(s2) || !in_other_suit(g, g.hand(p, s2))) continue;
                    ++pair_count(k);
                    paired(s1) = 1;
                    paired(s2) = 1;
                }
                if (pair_count(k) != 1) break;
                ++k;
            }
        }
        if (pair_count(1) == 1 && pair_count(2) == 1 && pair_count(3) == 1 && pair_count(4) == 1) {
            g.turn = p;
            return 1;
        }
    }
    return 0;
}

// Needs all three other cards of the rank in one hand. Hits in slots 2, 5 and 6 give kan_slot =
// slot, 2, 5, 6. A hand with fewer hits also writes there, so kan_slot counts only when the result
// is kMeldKan.
int32_t KAN_CHK(GameState& g, int32_t mode, int32_t cd_no, int32_t slot) {
    MARK_CNV(g, cd_no);
    g.kan_slot.fill(0);
    g.saved_turn = g.turn;
    g.kan_slot(1) = slot;
    const Candidates c = candidates(g, mode);
    for (int i = 0; i < c.n; ++i) {
        const int32_t p = c.p[i];
        if (g.hand_count(p) < 4) continue;
        int n = 0;
        for (int s = 1; s <= 8; ++s) {
            if (in_other_suit(g, g.hand(p, s))) {
                ++n;
                g.kan_slot(n + 1) = s;
            }
        }
        if (n == 3) {
            g.turn = p;
            return kMeldKan;
        }
    }
    return 0;
}

// Takes the first two cards of the rank it meets. Hits in slots 3, 4 and 7 store slot, 3, 4 in
// pon_slot and return 2, because slot 7 holds a further card.
int32_t PON_CHK(GameState& g, int32_t mode, int32_t cd_no, int32_t slot) {
    MARK_CNV(g, cd_no);
    g.saved_turn = g.turn;
    g.pon_slot(1) = slot;
    const Candidates c = candidates(g, mode);
    for (int i = 0; i < c.n; ++i) {
        const int32_t p = c.p[i];
        if (g.hand_count(p) < 3) continue;
        int n = 0;
        for (int s = 1; s <= 8; ++s) {
            if (!in_other_suit(g, g.hand(p, s))) continue;
            ++n;
            g.pon_slot(n + 1) = s;
            if (n == 2) {
                g.turn = p;
                // 2 tells the caller the fourth card is there too, so there is a choice.
                int32_t result = 1;
                for (int s2 = s + 1; s2 <= 8; ++s2) {
                    if (in_other_suit(g, g.hand(p, s2))) ++result;
                }
                return result;
            }
        }
    }
    return 0;
}

// Checks three slots already chosen in player 1's hand. slot2 and slot3 must differ, since one
// card would match twice.
int32_t PON_CHK2(GameState& g, int32_t slot1, int32_t slot2, int32_t slot3) {
    if (g.hand_count(g.turn) < 3) return 0;
    const int32_t c1 = g.hand(1, slot1);
    const int32_t c2 = g.hand(1, slot2);
    const int32_t c3 = g.hand(1, slot3);
    MARK_CNV(g, c1);
    if (in_other_suit(g, c2) && in_other_suit(g, c3)) {
        g.pon_slot(1) = slot1;
        g.pon_slot(2) = slot2;
        g.pon_slot(3) = slot3;
        return kMeldPon;
    }
    return 0;
}

// Returns how many run shapes fit and stores the lowest-numbered one. For a 5 with 4, 6 and 7 of
// its suit, shape 7 (6, 7) and shape 8 (4, 6) get two hits and shape 9 only one, so the result is
// 2 and chi_slot takes the slots of the given card, 6 and 7.
int32_t TIE_CHK(GameState& g, int32_t cd_no, int32_t slot) {
    if (g.hand_count(g.turn) < 3) return 0;
    Arr<int32_t, 9> shape_count;
    Arr2<int32_t, 9, 3> shape_slot;
    for (int shape = 1; shape <= 9; ++shape) shape_slot(shape, 1) = slot;

    const Shapes sh = shapes_of_rank(CARD_CNV(g, cd_no));
    for (int s = 1; s <= 8; ++s) {
        const int32_t cd = g.hand(g.turn, s);
        for (int j = 0; j < sh.n; ++j) {
            const int32_t shape = sh.s[j];
            if (shape_needs(shape, cd_no, cd)) {
                ++shape_count(shape);
                // Each offset fits one card number, so a shape gets at most two hits and the index
                // stays within 3.
                shape_slot(shape, shape_count(shape) + 1) = s;
            }
        }
    }

    int32_t result = 0;
    for (int shape = 1; shape <= 9; ++shape) {
        if (shape_count(shape) < 2) continue;
        if (result == 0) {
            for (int k = 1; k <= 3; ++k) g.chi_slot(k) = shape_slot(shape, k);
        }
        ++result;
    }
    return result;
}

// The three may be passed in any order, as c1 is tried as lowest, middle and highest: 7 with 5 and
// 6 fits shape 9. slot2 and slot3 must differ.
int32_t TIE_CHK2(GameState& g, int32_t slot1, int32_t slot2, int32_t slot3) {
    if (g.hand_count(g.turn) < 3) return 0;
    const int32_t c1 = g.hand(1, slot1);
    const int32_t others[2] = {g.hand(1, slot2), g.hand(1, slot3)};
    Arr<int32_t, 9> shape_count;
    const Shapes sh = shapes_of_rank(CARD_CNV(g, c1));
    for (const int32_t cd : others) {
        for (int j = 0; j < sh.n; ++j) {
            if (shape_needs(sh.s[j], c1, cd)) ++shape_count(sh.s[j]);
        }
    }
    for (int shape = 1; shape <= 9; ++shape) {
        if (shape_count(shape) >= 2) {
            g.chi_slot(1) = slot1;
            g.chi_slot(2) = slot2;
            g.chi_slot(3) = slot3;
            return kMeldChi;
        }
    }
    return 0;
}

// Lists each way to complete a run without changing the state. At most three shapes fit one rank,
// which is the room slots has; entries from the returned count on are left untouched.
int chi_ways(const GameState& g, int32_t cd_no, int32_t (&slots)[3][2]) {
    const Shapes sh = shapes_of_rank(rank_of(cd_no));
    int ways = 0;
    for (int j = 0; j < sh.n; ++j) {
        int found = 0;
        int32_t at[2] = {0, 0};
        for (int s = 1; s <= 8 && found < 2; ++s) {
            if (shape_needs(sh.s[j], cd_no, g.hand(g.turn, s))) at[found++] = s;
        }
        if (found < 2) continue;
        slots[ways][0] = at[0];
        slots[ways][1] = at[1];
        ++ways;
    }
    return ways;
}

int32_t SEVEN_CHK(GameState& g) {
    if (g.hand_count(g.turn) < 1) return 0;
    // Sevens in slots 3 and 6 give 3, 6 and then zeros. An empty hand returns before this
    // clearing, so older entries stay.
    g.seven_slot.fill(0);
    int n = 0;
    for (int s = 1; s <= 8; ++s) {
        if (is_seven(g.hand(g.turn, s))) g.seven_slot(++n) = s;
    }
    return n > 0 ? kMeldSeven : 0;
}

bool extends_run(const GameState& g, int32_t cd_no) {
    const int32_t r = rank_of(cd_no);
    if (r == 0) return false;
    // No wrap: an ace has only its 2 as a neighbour, a king only its queen.
    const bool up = r < 13 && g.run_card(cd_no + 1) != 0;
    const bool down = r > 1 && g.run_card(cd_no - 1) != 0;
    return up || down;
}

// A card that fits both a group and a run gives kMeldTukeEither, one fit alone its own code. The
// group search must come first, as the run step combines its result.
int32_t TUKERU_CHK(GameState& g, int32_t slot) {
    if (g.hand_count(g.turn) < 1) return 0;
    g.tuke_slot = 0;
    const int32_t cd = g.hand(g.turn, slot);
    if (cd == 0) return 0;

    int32_t result = 0;
    const int32_t r = CARD_CNV(g, cd);
    for (int i = 1; i <= 8; ++i) {
        if (g.group_rank(i) == r) {
            result = kMeldTukeGroup;
            g.tuke_slot = slot;
            break;
        }
    }
    if (extends_run(g, cd)) {
        result = result == kMeldTukeGroup ? kMeldTukeEither : kMeldTukeRun;
        g.tuke_slot = slot;
    }
    return result;
}

}  // namespace kavalo
