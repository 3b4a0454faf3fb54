/*
 * Splits card numbers into rank and suit and rebuilds them, to list a card's rank mates and to
 * order a hand.
 */
#include "model/cards.h"

#include <utility>

namespace kavalo {

std::array<int32_t, 3> same_rank_others(int32_t card_no) {
    std::array<int32_t, 3> out{};
    if (card_no < 1 || card_no > 52) return out;
    const int32_t r = rank_of(card_no);
    const int32_t s = suit_of(card_no);
    size_t k = 0;
    for (int32_t suit = 1; suit <= 4; ++suit) {
        // Card 20 (rank 7, suit 2) gives 7, 33 and 46.
        if (suit != s) out[k++] = (suit - 1) * 13 + r;
    }
    return out;
}

void sort_hand(GameState& g, int32_t seat) {
    int32_t key[8];
    int32_t suit[8];
    for (int i = 1; i <= 7; ++i) {
        const int32_t c = g.hand(seat, i);
        if (c == 0) {
            // 99 exceeds rank 13, so empty slots move behind cards; the last loop turns it back
            // into 0.
            key[i] = 99;
            suit[i] = 0;
        } else {
            key[i] = rank_of(c);
            suit[i] = suit_of(c);
        }
    }
    for (int gap = 4; gap >= 1; --gap) {
        for (int i = 1; i <= 7 - gap; ++i) {
            if (key[i] > key[i + gap]) {
                std::swap(key[i], key[i + gap]);
                // The suit must move with its rank, or the rebuilt number would name another card.
                std::swap(suit[i], suit[i + gap]);
            }
        }
    }
    for (int i = 1; i <= 7; ++i) g.hand(seat, i) = key[i] == 99 ? 0 : key[i] + (suit[i] - 1) * 13;
}

}  // namespace kavalo
