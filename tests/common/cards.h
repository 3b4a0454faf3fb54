#pragma once
// Cards and hands written the way the tests read them, shared by the test folders.

#include <cstdint>
#include <initializer_list>

#include "model/state.h"

namespace kavalo::test {

// Card of a rank 1-13 and suit 1-4: card = (suit - 1) * 13 + rank.
constexpr int32_t C(int32_t rank, int32_t suit) {
    return (suit - 1) * 13 + rank;
}

// Puts cards into slots 1.. of player p (the rest, slot 8 included, empty) and sets
// hand_count to the number of cards in slots 1-7.
inline void set_hand(GameState& g, int32_t p, std::initializer_list<int32_t> cards) {
    for (int s = 1; s <= 8; ++s) g.hand(p, s) = 0;
    int s = 1;
    for (const int32_t c : cards) g.hand(p, s++) = c;
    g.hand_count(p) = s - 1 > 7 ? 7 : s - 1;
}

}  // namespace kavalo::test
