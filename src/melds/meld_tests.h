#pragma once
// The eight meld tests. They move no cards: each answers with a small code and leaves the hand
// slots of the meld in the working arrays of GameState (kan_slot, pon_slot, chi_slot,
// seven_slot, tuke_slot). mode 1 = a discard is offered (the three players after the
// discarder are examined, nearest first, starting at g.turn); any other mode = only g.turn.

#include "model/state.h"

namespace kavalo {

// Meld kinds, also the results of the tests and the kind of NAKI_RTN.
enum MeldKind : int32_t {
    kMeldKan = 1,
    kMeldPon = 2,
    kMeldChi = 3,
    kMeldSeven = 4,
    kMeldTukeGroup = 5,
    kMeldTukeRun = 6,
    kMeldTukeEither = 7,
};

// Going out with pairs: cd_no makes four pairs of a seven-card hand. 1 = yes.
int32_t TIETOI_CHK(GameState& g, int32_t mode, int32_t cd_no);
// ｶﾝ: the other three cards of cd_no's rank are held (kan_slot; cd_no is in `slot`).
int32_t KAN_CHK(GameState& g, int32_t mode, int32_t cd_no, int32_t slot);
// ﾎﾟﾝ: two other cards of cd_no's rank are held (pon_slot); 2 = a third one too, a choice.
int32_t PON_CHK(GameState& g, int32_t mode, int32_t cd_no, int32_t slot);
// ﾎﾟﾝ of the person's three chosen slots: one rank.
int32_t PON_CHK2(GameState& g, int32_t slot1, int32_t slot2, int32_t slot3);
// ﾁｰ for g.turn: two held cards make a run with cd_no (chi_slot); the count of shapes found.
int32_t TIE_CHK(GameState& g, int32_t cd_no, int32_t slot);
// ﾁｰ of the person's three chosen slots: a run of one suit.
int32_t TIE_CHK2(GameState& g, int32_t slot1, int32_t slot2, int32_t slot3);

// Every run of three that cd_no makes with two cards of g.turn's hand, in the order TIE_CHK
// tries them: the hand slots of the two cards of each, into `slots`; how many there are (0-3).
int chi_ways(const GameState& g, int32_t cd_no, int32_t (&slots)[3][2]);
// The 7s held by g.turn (seven_slot).
int32_t SEVEN_CHK(GameState& g);
// Lay-off of the card in `slot` onto a group (5), a run (6) or either (7) (tuke_slot).
int32_t TUKERU_CHK(GameState& g, int32_t slot);

// The lay-off rule alone: can cd_no extend a run on the table (run_card of a neighbour of
// its suit; no wrap)? Shared by TUKERU_CHK and the computer's discard choice.
bool extends_run(const GameState& g, int32_t cd_no);

}  // namespace kavalo
