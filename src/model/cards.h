#pragma once
// Card conversions shared by every meld test. A card card_no 1-52 is (suit - 1) * 13 + rank.

#include <array>

#include "model/state.h"

namespace kavalo {

// The other three cards of card_no's rank, ascending suit order (MARK_CNV); all 0 outside 1-52.
std::array<int32_t, 3> same_rank_others(int32_t card_no);

// Orders slots 1-7 of player seat by rank: one shell pass per gap 4, 3, 2, 1 (deliberately not
// a full sort; the hand may stay slightly out of order). Slot 8 is never touched.
void sort_hand(GameState& g, int32_t seat);  // SORT

// Rank 1-13 and suit 1-4 of a card (CARD_CNV); 0 outside 1-52.
inline int32_t rank_of(int32_t card_no) {
    return (card_no >= 1 && card_no <= 52) ? (card_no - 1) % 13 + 1 : 0;
}
inline int32_t suit_of(int32_t card_no) {
    return (card_no >= 1 && card_no <= 52) ? (card_no - 1) / 13 + 1 : 0;
}
inline bool is_seven(int32_t card_no) {
    return card_no == 7 || card_no == 20 || card_no == 33 || card_no == 46;
}
inline int32_t next_player(int32_t p) {
    return p >= 4 ? 1 : p + 1;
}

}  // namespace kavalo
