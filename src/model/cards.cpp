/*
 * Translates card numbers into rank and suit and back for the meld tests, and tidies a hand by
 * rank. Results beyond the return value land in GameState, so a later call overwrites them.
 */
#include "model/cards.h"

#include <utility>

namespace kavalo {

int32_t CARD_CNV(GameState& g, int32_t cd_no) {
    if (cd_no < 1 || cd_no > 52) return 0;
    g.card_suit = suit_of(cd_no);
    return rank_of(cd_no);
}

// Card 20 is rank 7 of suit 2, so other_suit becomes 7, 33, 46. An invalid card leaves the
// previous entries in place.
int32_t MARK_CNV(GameState& g, int32_t cd_no) {
    if (cd_no < 1 || cd_no > 52) return 0;
    const int32_t r = rank_of(cd_no);
    const int32_t s = suit_of(cd_no);
    int k = 1;
    for (int32_t suit = 1; suit <= 4; ++suit) {
        if (suit == s) continue;
        g.other_suit(k++) = (suit - 1) * 13 + r;
    }
    return 0;
}

void SORT(GameState& g, int32_t seat) {
    int32_t key[8];
    int32_t suit[8];
    for (int i = 1; i <= 7; ++i) {
        const int32_t c = g.hand(seat, i);
        if (c == 0) {
            // 99 exceeds every rank, so empty slots move towards the end; the write-back turns it
            // into 0 again.
            key[i] = 99;
            suit[i] = 0;
        } else {
            key[i] = CARD_CNV(g, c);
            suit[i] = g.card_suit;
        }
    }
    for (int gap = 4; gap >= 1; --gap) {
        for (int i = 1; i <= 7 - gap; ++i) {
            if (key[i] > key[i + gap]) {
                std::swap(key[i], key[i + gap]);
                std::swap(suit[i], suit[i + gap]);
            }
        }
    }
    for (int i = 1; i <= 7; ++i) g.hand(seat, i) = key[i] == 99 ? 0 : key[i] + (suit[i] - 1) * 13;
}

}  // namespace kavalo
