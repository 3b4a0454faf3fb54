#pragma once
// The rules engine of one table: the match and game flow, calls, the computer players, the
// person's commands and the scoring. Talks to the screen only through View.
//
// Entry points (called by the view's event handlers) return TableGone when the view reported
// during the call that the table is going away; the caller then carries out its pending
// command. Nothing in the engine may be used after that except destruction.

#include "engine/program_data.h"
#include "engine/random.h"
#include "engine/state.h"
#include "engine/view.h"

namespace kavalo {

enum class EngineResult { Done, TableGone };

class Engine {
  public:
    Engine(ProgramData& pd, View& view, RandomSource& random, Clock& clock);

    GameState& state() { return g_; }
    const GameState& state() const { return g_; }
    ProgramData& data() { return pd_; }

    // The game-state part of the table window's load: match reset, winner and streak cleared,
    // music off, bgm_file = oto(1) and given to the MIDI player.
    void table_load();

    // Menu "ゲーム開始": starts a game (and from inside it the rest of the match).
    EngineResult mnu_kaisi();
    // Click on the face picture of card cd_no in the person's hand.
    EngineResult click_card(int cd_no);
    // One of the seven command buttons.
    EngineResult command(Cmd cmd);
    // Timer1, every second: streak banner and music restart.
    void timer_tick();
    // Menu "ＢＧＭ演奏": music on/off.
    void mnu_bgm();

    // True while an entry point is running (a computer turn, a motion, a pause, a modal window).
    bool busy() const { return depth_ > 0; }

    // The simulator plays seat 1 by the computer players' rules, never asking.
    void set_autoplay_seat1(bool on) { autoplay1_ = on; }

  private:
    ProgramData& pd_;
    View& view_;
    RandomSource& rnd_;
    Clock& clock_;
    GameState g_;
    int depth_ = 0;
    bool autoplay1_ = false;
};

}  // namespace kavalo
