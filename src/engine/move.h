#pragma once
// A move: one decision of a seat, as a value. The engine lists the moves a seat may make now
// (Engine::legal_moves, from what that seat may see) and carries one out (Engine::apply); the
// person's clicks, the computer players and the hint all speak in moves.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/observer.h"
#include "melds/meld_tests.h"

namespace kavalo {

enum class MoveKind : int32_t {
    Pass,         // decline the call offered; in a meld phase: no further meld
    Tietoi,       // go out with pairs (ﾁｰﾄｲﾂ) on the card drawn or the discard offered
    Kan,          // four of a rank (ｶﾝ)
    Pon,          // three of a rank (ﾎﾟﾝ)
    Chi,          // a run of three of one suit (ﾁｰ)
    Seven,        // 7s laid alone, as many of those named as leave a card to discard
    LayOffGroup,  // one card onto the same-rank group of its rank (付ける)
    LayOffRun,    // one card onto the end of a run, next to the run card `onto`
    Discard,      // the turn's discard (捨てる)
};

struct Move {
    MoveKind kind = MoveKind::Pass;
    // Kan, Pon, Chi: the meld takes the discard on offer (a call); the claimed card is slot 8.
    bool claims = false;
    // The hand slots of the cards, in the order they go to the table (1-8; 8 = the turn card,
    // or for a call the claimed discard).
    int n = 0;
    std::array<int32_t, 4> slot{};
    // LayOffGroup: the rank of the group; LayOffRun: the card on the table it is laid next to.
    int32_t onto = 0;

    bool operator==(const Move&) const = default;

    static Move pass() { return {}; }
    static Move tietoi() { return {MoveKind::Tietoi, false, 0, {}, 0}; }
    static Move discard(int32_t slot) { return {MoveKind::Discard, false, 1, {slot, 0, 0, 0}, 0}; }
    // A meld of the slots a meld test found.
    static Move meld(MoveKind kind, const MeldSlots& m, bool claims = false) {
        return {kind, claims, m.n, m.slot, 0};
    }
};

// The meld kind of a meld or lay-off move (MeldKind), 0 for the others.
int32_t meld_kind(const Move& m);
// The call a claiming move makes (Kan, Pon or Chi).
CallKind call_kind(const Move& m);
// The same move whatever the order of its cards: the kind, the call's claim, where a lay-off
// goes and the same slots (the order a person picks cards in, or a meld test finds them).
bool same_cards(const Move& a, const Move& b);
// For traces and test messages: "pon 8,2,5", "discard 3", "pass".
std::string to_string(const Move& m);

}  // namespace kavalo
