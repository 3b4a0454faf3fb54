#pragma once
// The meld tests: which meld a seat can make with which cards. They change nothing and answer
// with values: the hand slots of the meld, in the order its cards go to the table. Every rule of
// which meld is legal lives here; the engine's list of a seat's moves is built from these.
//
// "A meld may never use the card that must still be discarded": hand_count counts the cards
// kept after the turn's discard, so a ｶﾝ needs 4 of them, a ﾎﾟﾝ or ﾁｰ 3, a 7 or a lay-off 1.

#include <array>
#include <cstdint>

#include "model/state.h"

namespace kavalo {

// Meld kinds, also the kind the meld procedure is told and the trace's "kind".
enum MeldKind : int32_t {
    kMeldKan = 1,
    kMeldPon = 2,
    kMeldChi = 3,
    kMeldSeven = 4,
    kMeldLayOffGroup = 5,
    kMeldLayOffRun = 6,
    kMeldLayOffEither = 7,  // a lay-off that fits either way
};

// The hand slots of a meld a test found, in the order they are laid; slot 8 is the turn card or
// the claimed discard. n = 0: none found.
struct MeldSlots {
    int n = 0;
    std::array<int32_t, 4> slot{};
    // How many ways the ﾎﾟﾝ or ﾁｰ can be made (2 for a ﾎﾟﾝ when a fourth card of the rank is held,
    // for a ﾁｰ the count of run shapes); the slots are the first way.
    int ways = 0;
    explicit operator bool() const { return n > 0; }
};

// ﾁｰﾄｲﾂ: slots 1-7 of a seven-card hand and `card` are four pairs of
// four different ranks.
bool goes_out_with_pairs(const GameState& g, int32_t seat, int32_t card);
// ｶﾝ: the seat holds the other three cards of `card`'s rank; `card` is
// in (or, claimed, goes to) `slot`, laid first, then the others by ascending slot.
MeldSlots find_kan(const GameState& g, int32_t seat, int32_t card, int32_t slot);
// ﾎﾟﾝ: two other cards of the rank are held; `slot` first, then the
// first two others; ways 2 when the fourth card is held too.
MeldSlots find_pon(const GameState& g, int32_t seat, int32_t card, int32_t slot);
// ﾁｰ: two cards of the seat make a run with `card`: the lowest-numbered run shape,
// `slot` first, then the two by ascending slot; ways = the number of shapes complete.
MeldSlots find_chi(const GameState& g, int32_t seat, int32_t card, int32_t slot);
// Every run of three that `card` makes with two cards of the seat, in find_chi's order: the
// hand slots of the two cards of each; how many there are (0-3).
int chi_ways(const GameState& g, int32_t seat, int32_t card, int32_t (&pairs)[3][2]);

// Three given cards of one rank / a run of one suit in any order.
bool is_pon(int32_t c1, int32_t c2, int32_t c3);
bool is_chi(int32_t c1, int32_t c2, int32_t c3);

// The slots of the seat's 7s, ascending; none when no card may be spared.
MeldSlots find_sevens(const GameState& g, int32_t seat);
// Lay-off of the seat's card in `slot`: kMeldLayOffGroup, kMeldLayOffRun,
// kMeldLayOffEither, or 0. The seat's own meld (has_meld) is the caller's condition.
int32_t lay_off_kind(const GameState& g, int32_t seat, int32_t slot);

// The lay-off rule alone: can card_no extend a run on the table (run_card of a neighbour of
// its suit; no wrap)? Shared by the lay-off test and the computer's discard choice.
bool extends_run(const GameState& g, int32_t card_no);
// Whether card_no's rank has a same-rank group on the table.
bool fits_group(const GameState& g, int32_t card_no);

// An offered discard: the first of the three seats after the discarder (`first` = the seat
// after it), nearest first, that can make the call; 0 for none. ﾁｰ is only ever the next seat's
// (find_chi on `first`).
int32_t pairs_caller(const GameState& g, int32_t first, int32_t card);
struct CallFound {
    int32_t seat = 0;
    MeldSlots meld;  // the claimed card in slot 8, first
};
CallFound find_kan_call(const GameState& g, int32_t first, int32_t card);
CallFound find_pon_call(const GameState& g, int32_t first, int32_t card);

}  // namespace kavalo
