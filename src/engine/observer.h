#pragma once
// A listener for what happens in a game, in the order it happens. The simulator writes its
// trace from it; tests check the table after every event. Callbacks only report: the game
// state and program data are read through the engine the listener was given.

#include <cstdint>

namespace kavalo {

enum class CallKind { Tietoi, Kan, Pon, Chi };
struct Move;

class GameObserver {
  public:
    virtual ~GameObserver() = default;
    // Before the first game of each match; match counts from 1 for this engine.
    virtual void on_match(int /*match*/) {}
    // A saved match was put back (Engine::resume): the match counted `match` goes on from its
    // quiet point, games 1..games_finished scored. No on_match comes for it.
    virtual void on_resume(int /*match*/, int /*games_finished*/) {}
    // After the deal and the sort of the person's hand; first = the player of the first turn.
    virtual void on_deal(int /*game*/, int /*first*/) {}
    // A decision of seat p carried out (a call made, a meld, lay-off, ﾁｰﾄｲﾂ or discard), or a
    // call offered to it declined (a pass); reported before its events. With the cards dealt
    // and drawn, these are all a game needs to be played again (src/record).
    virtual void on_move(int /*p*/, const Move& /*move*/) {}
    // Player p claims the last discard; reported before the card leaves the pile.
    virtual void on_call(int /*p*/, CallKind /*kind*/, int /*card*/) {}
    // A draw from the stock; stock_left after the draw.
    virtual void on_draw(int /*p*/, int /*card*/, int /*stock_left*/) {}
    // The discard pile became the new stock.
    virtual void on_refill(int /*stock_left*/) {}
    // p goes out with pairs on the card just drawn (before its hand is opened).
    virtual void on_tietoi(int /*p*/, int /*card*/) {}
    // One meld procedure call that moved cards to the table; cards in the order moved.
    virtual void on_meld(int /*p*/, int /*kind*/, const int32_t* /*cards*/, int /*n*/) {}
    virtual void on_discard(int /*p*/, int /*card*/) {}
    // After scoring and adding the game scores to the totals, before the streak bonus.
    virtual void on_game_end(int /*game*/, bool /*drawn*/) {}
    // After the streak step of every game (totals include any bonus).
    virtual void on_streak() {}
    // A quiet point at which the match is about to be kept (Engine::set_match_store): what a
    // listener keeps with the match (the record of the game in play) is written before it.
    virtual void on_quiet_point() {}
    // After game 10, before the totals are reset (match_rank as last shown).
    virtual void on_match_end() {}
};

}  // namespace kavalo
