#pragma once
// The decision maker of one seat. The engine asks a seat's player for the choices of its turn
// and carries them out itself, so every seat goes through the same code whoever decides. A
// player sees the table through SeatView only: its own hand, the melds on the table, the
// discard pile and the card counts, never another seat's hand or the engine.

#include <cstdint>
#include <vector>

#include "engine/move.h"
#include "engine/observer.h"
#include "melds/meld_tests.h"
#include "model/state.h"

namespace kavalo {

// What one seat may see of the table. Valid for the duration of the call it is passed to.
class SeatView {
  public:
    // offer_first: during the offer of a discard, the seat after the discarder (where the
    // search for a caller begins); 0 otherwise.
    SeatView(const GameState& g, int32_t seat, int32_t offer_first = 0)
        : g_(g), seat_(seat), offer_first_(offer_first) {}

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
    int32_t offer_first() const { return offer_first_; }

    // The meld tests on the seat's own hand and the table (they read nothing else).
    MeldSlots find_kan(int32_t slot) const { return kavalo::find_kan(g_, seat_, hand(slot), slot); }
    MeldSlots find_pon(int32_t slot) const { return kavalo::find_pon(g_, seat_, hand(slot), slot); }
    MeldSlots find_chi(int32_t slot) const { return kavalo::find_chi(g_, seat_, hand(slot), slot); }
    MeldSlots find_sevens() const { return kavalo::find_sevens(g_, seat_); }
    int32_t lay_off_kind(int32_t slot) const { return kavalo::lay_off_kind(g_, seat_, slot); }

    // The visible part of the state as a GameState (a look-ahead's table): the other seats'
    // hands and the record of dealt cards are blanked.
    void copy_visible(GameState& out) const {
        out = g_;
        for (int p = 1; p <= kPlayers; ++p) {
            if (p == seat_) continue;
            for (int s = 1; s <= kSlots; ++s) out.hand(p, s) = 0;
        }
        out.used_card.fill(0);
    }

  private:
    const GameState& g_;
    int32_t seat_;
    int32_t offer_first_;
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

    // True: the seat plays its turns by itself (its moves come from this object). False: the
    // person plays it: the cards and buttons are enabled and the engine returns to the event
    // loop; the turn goes on from the person's clicks (Engine::click_card, Engine::command).
    virtual bool plays_itself() const = 0;

    // A ｶﾝ, ﾎﾟﾝ or ﾁｰ on the last discard is possible for this seat: `moves` holds the call
    // made each way the seat's cards allow (the first as the meld test found it) and, last,
    // Move::pass(). The move to make; one not among them makes the call the first way, unless
    // it is a pass. (ﾁｰﾄｲﾂ is made without asking.) A seat the person plays answers whether to
    // call; with more than one way the person then picks the cards.
    virtual Move choose_call(const SeatView& seat, const std::vector<Move>& moves) = 0;

    // The meld phase of a turn that plays itself begins.
    virtual void begin_meld_phase(const SeatView& /*seat*/) {}
    // The next meld or lay-off, asked again after each one has been made; a pass when done.
    // A move that is not legal ends the phase.
    virtual Move next_meld(const SeatView& seat) = 0;
    // The discard; one that is not legal discards the first card held.
    virtual Move choose_discard(const SeatView& seat) = 0;
    // The times of its decisions that looked ahead; nullptr for a player that never does.
    virtual const DecisionStats* decision_stats() const { return nullptr; }
};

// Every move the seat may make at a turn of its own (the meld phase: every meld and lay-off its
// hand allows; then every discard), from what the seat sees. The melds come in the order of the
// slots, the rules' own way of making each first.
std::vector<Move> turn_moves(const SeatView& seat);
// Whether the seat may make the meld, lay-off or discard at its own turn (one rule for every
// seat: the engine checks each move with it). A call is checked against the ways offered.
bool legal_turn_move(const SeatView& seat, const Move& move);
// The lay-off of the seat's card in `slot` onto its rank's group, or onto the run it touches.
Move lay_off(const SeatView& seat, int32_t slot, bool onto_run);

}  // namespace kavalo
