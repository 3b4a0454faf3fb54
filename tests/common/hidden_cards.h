#pragma once
// A table with the cards a seat cannot see dealt again, for the tests that a look-ahead reads
// nothing but what its seat sees.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "model/state.h"

namespace kavalo {

// The same table with the cards the seat cannot see dealt again: the other hands (same sizes)
// and the stock hold the same cards among them in another way.
inline GameState deal_hidden_again(const GameState& g, int32_t seat, uint64_t seed) {
    GameState out = g;
    std::vector<int32_t> hidden;
    for (int p = 1; p <= kPlayers; ++p) {
        if (p == seat) continue;
        for (int s = 1; s <= kSlots; ++s) {
            if (g.hand(p, s) != 0) hidden.push_back(g.hand(p, s));
        }
    }
    for (int c = 1; c <= kCards; ++c) {
        if (g.used_card(c) == 0) hidden.push_back(c);
    }
    std::mt19937_64 gen(seed);
    std::shuffle(hidden.begin(), hidden.end(), gen);
    size_t k = 0;
    for (int p = 1; p <= kPlayers; ++p) {
        if (p == seat) continue;
        for (int s = 1; s <= kSlots; ++s) {
            if (g.hand(p, s) != 0) out.hand(p, s) = hidden[k++];
        }
    }
    for (int c = 1; c <= kCards; ++c) {
        if (g.used_card(c) == 0) out.used_card(c) = -1;
    }
    for (; k < hidden.size(); ++k) out.used_card(hidden[k]) = 0;
    return out;
}

}  // namespace kavalo
