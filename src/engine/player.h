#pragma once
// The decision maker of one seat. The engine asks a seat's player for the choices of its turn
// and carries them out itself, so every seat goes through the same code whoever decides. A
// player sees the table through SeatView only: its own hand, the melds on the table, the
// discard pile and the card counts, never another seat's hand or the engine.

#include <cstdint>
#include <vector>

#include "engine/observer.h"
#include "melds/meld_tests.h"
#include "model/state.h"

namespace kavalo {

// What one seat may see of the table. Valid for the duration of the call it is passed to.
class SeatView {
  public:
    SeatView(const GameState& g, int32_t seat) : g_(g), seat_(seat) {}

    int32_t seat() const { return seat_; }
    // The seat's own card in slot 1-8 (slot 8 holds the turn card), 0 = empty.
    int32_t hand(int32_t slot) const { return g_.hand(seat_, slot); }
    // Cards held by any seat 1-4.
    int32_t hand_count(int32_t seat) const { return g_.hand_count(seat); }
    // Whether seat 1-4 has laid a meld this game (only then may it lay off).
    bool has_meld(int32_t seat) const { return g_.has_meld(seat) == 1; }
    // Rank of the same-rank group at place 1-8, 0 = free.
    int32_t group_rank(int32_t place) const { return g_.group_rank(place); }
    // Whether card cd (1-52) lies in a run on the table.
    bool in_run(int32_t cd) const { return g_.run_card(cd) != 0; }
    // Whether card cd (1-52) would lay off at an end of a run on the table.
    bool extends_run(int32_t cd) const { return kavalo::extends_run(g_, cd); }
    // Whether card cd (1-52) lies face up in a meld on the table (a run or a group): out of the
    // stock and in no hand and not on the discard pile.
    bool on_table(int32_t cd) const {
        if (cd < 1 || cd > kCards || g_.used_card(cd) == 0) return false;
        for (int p = 1; p <= kPlayers; ++p) {
            for (int s = 1; s <= kSlots; ++s) {
                if (g_.hand(p, s) == cd) return false;
            }
        }
        for (int i = 1; i <= g_.discard_count; ++i) {
            if (g_.discard_pile(i) == cd) return false;
        }
        return true;
    }
    int32_t stock_left() const { return g_.stock_left; }
    // The number of the game in its match, as the table shows it.
    int32_t game_no() const { return g_.game_label; }
    int32_t discard_count() const { return g_.discard_count; }
    // The i-th card of the discard pile, 1 = bottom.
    int32_t discard(int32_t i) const { return g_.discard_pile(i); }
    // The card on offer or last discarded, 0 = none this game.
    int32_t last_discard() const { return g_.last_discard; }

    // The visible part of the state as a GameState, for running the meld tests (which write
    // their working arrays): the other seats' hands and the record of dealt cards are blanked.
    void copy_visible(GameState& out) const {
        out = g_;
        for (int p = 1; p <= kPlayers; ++p) {
            if (p == seat_) continue;
            for (int s = 1; s <= kSlots; ++s) out.hand(p, s) = 0;
        }
        out.used_card.fill(0);
        out.selected.fill(0);
        out.selected_count = 0;
    }

  private:
    const GameState& g_;
    int32_t seat_;
};

// One step of a meld phase. kind is a MeldKind: kMeldKan, kMeldPon, kMeldChi with the slot of
// the card the meld test starts from (the test finds the rest of the meld); kMeldSeven lays
// every 7 while a card remains; kMeldTukeGroup/kMeldTukeRun lay off the card in slot.
// kind 0 ends the phase.
struct MeldStep {
    int32_t kind = 0;
    int32_t slot = 0;
};

// The two hand slots that make a ﾎﾟﾝ or ﾁｰ with the claimed card.
struct CallCards {
    int32_t first = 0;
    int32_t second = 0;
};

// Time taken by a player's decisions that needed a look-ahead (CPU time of the calling thread).
struct DecisionStats {
    int64_t decisions = 0;
    double total_ms = 0;
    double max_ms = 0;
    // Decisions whose unseen cards did not fill the other hands and the stock, so that the
    // rules' choice was taken: none unless what the seat sees is inconsistent.
    int64_t unsampled = 0;
};

class Player {
  public:
    virtual ~Player() = default;

    // True: the seat plays its turns by itself (meld phase and discard come from this object).
    // False: the person's cards and buttons are enabled and the engine returns to the event
    // loop; the turn goes on from the person's clicks. Only seat 1 (the hand the table shows)
    // may be played by the person.
    virtual bool plays_itself() const = 0;

    // A ｶﾝ, ﾎﾟﾝ or ﾁｰ on the last discard is possible for this seat: make it? (ﾁｰﾄｲﾂ is made
    // without asking.)
    virtual bool accept_call(const SeatView& seat, CallKind kind) = 0;

    // A ﾎﾟﾝ or ﾁｰ this seat makes can be made with other cards of its hand: `ways` holds the
    // two hand slots of each way, the first being the cards the meld test found. The index of
    // the way to take; the rules take the first.
    virtual int choose_call_cards(const SeatView& /*seat*/, CallKind /*kind*/,
                                  const std::vector<CallCards>& /*ways*/) {
        return 0;
    }

    // The meld phase of a turn that plays itself begins.
    virtual void begin_meld_phase(const SeatView& /*seat*/) {}
    // The next meld or lay-off, asked again after each one has been made; kind 0 when done.
    // A step the meld tests reject ends the phase.
    virtual MeldStep next_meld(const SeatView& seat) = 0;
    // The slot (1-8) of the card to discard; an empty slot discards the first card held.
    virtual int32_t choose_discard(const SeatView& seat) = 0;
    // The times of its decisions that looked ahead; nullptr for a player that never does.
    virtual const DecisionStats* decision_stats() const { return nullptr; }
};

}  // namespace kavalo
