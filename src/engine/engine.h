#pragma once
// The rules engine of one table: the match and game flow, calls, the computer players, the
// person's commands and the scoring. Talks to the screen only through View.
//
// Entry points (called by the view's event handlers) return TableGone when the view reported
// during the call that the table is going away; the caller then carries out its pending
// command. Nothing in the engine may be used after that except destruction.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/observer.h"
#include "engine/random.h"
#include "engine/view.h"
#include "model/program_data.h"
#include "model/state.h"
#include "settings/settings.h"

namespace kavalo {

enum class EngineResult { Done, TableGone };

// Writes one key of the settings file: section, key, value, file path.
using ResultStore =
    std::function<SaveResult(ProgramData&, const std::function<bool(ProgramData&)>& apply)>;
using ProfileWriter = std::function<bool(const std::string&, const std::string&, const std::string&,
                                         const std::string&)>;

class Engine {
  public:
    Engine(ProgramData& pd, View& view, RandomSource& random, Clock& clock);

    GameState& state() { return g_; }
    const GameState& state() const { return g_; }
    ProgramData& data() { return pd_; }
    const ProgramData& data() const { return pd_; }

    // The game-state part of the table window's load: match reset, winner and streak cleared,
    // music off, bgm_file = oto(1) and given to the MIDI player. The settings (oto) must be
    // loaded before.
    void table_load();

    // Menu "ゲーム開始": starts a game (and from inside it the rest of the match).
    EngineResult mnu_kaisi();
    // Click on the face picture of card cd_no in the person's hand. Like command() and
    // mnu_kaisi(), ignored while busy() or when the picture (button, menu item) is disabled.
    EngineResult click_card(int cd_no);
    // One of the seven command buttons.
    EngineResult command(Cmd cmd);
    // Timer1, every second: streak banner and music restart.
    void timer_tick();
    // Menu "ＢＧＭ演奏": music on/off.
    void mnu_bgm();

    // True while an entry point is running (a computer turn, a motion, a pause, a modal window).
    bool busy() const { return depth_ > 0; }
    // True once an entry point has returned TableGone.
    bool gone() const { return gone_; }

    // The simulator plays seat 1 by the computer players' rules, never asking.
    void set_autoplay_seat1(bool on) { autoplay1_ = on; }
    // Listener for the events of play (trace, checks); none by default.
    void set_observer(GameObserver* observer) { obs_ = observer; }
    // Where a match result is kept: by default the settings file (save_match_result), the
    // ranking re-read and merged under its lock. The store calls `apply` once, which enters the
    // result into the program data and answers whether the high score changed.
    void set_result_store(ResultStore store) { store_ = std::move(store); }
    // A store that hands each key of the result to `writer` (tests and the simulator, which
    // keep the ranking in memory); nullptr writes nothing.
    void set_profile_writer(ProfileWriter writer);

  private:
    friend class EngineProbe;  // tests drive single procedures

    // Outcome of offering the last discard (BATLE step 4).
    enum class Offer { None, Tietoi, Called, Select };

    template <class F>
    EngineResult enter(F&& body);
    void run_pending_games();
    bool is_computer(int32_t p) const { return p != 1 || autoplay1_; }
    const std::string& line(int32_t p, int n) const;

    // Match and game flow (engine/game_flow.cpp)
    void start_game();
    void SHOKIKA();
    void PLAY_GAME();
    void BATLE();
    void MEKURI();
    void draw_random_free(int32_t& c, bool let_events);

    // Calls and melds (melds/calls.cpp)
    Offer offer_discard();
    void take_call(CallKind kind, int kbn);
    void NAKI_RTN(int32_t kbn2, int32_t kbn);
    void TIETOI_AGARI(int32_t ag);
    void ZAHYO_IDO(int32_t kbn, int32_t y, int32_t no);
    int32_t KAN_ZAHYO(int32_t no);
    void TIE_ZAHYO(int32_t no);
    void pop_discard_pile();

    // Computer turn and discard (melds/computer.cpp)
    void meld_phase();
    void SUTERU_CHK();
    void SUTERU_RTN(int32_t cd, int32_t mai);
    void UTUSU_RTN();

    // The person's selection and commands (melds/commands.cpp)
    void CMDCLS();
    void IMGACT(int32_t kbn);
    void select_card(int32_t cd_no);
    void run_command(Cmd cmd);

    // End of game, scoring and match result (engine/scoring.cpp)
    void OWARI_RTN();
    void CD_OPEN();
    void KEISAN();
    void RENSYO();
    void results_activate();
    void clear_results();
    void KEKKA();
    void SAITEN();
    CutInScreen cutin_winner() const;
    CutInScreen cutin_person_won() const;
    CutInScreen cutin_person_lost() const;

    // Display helpers
    void SEIRETU(int32_t seat);
    void FRM_DSP(int32_t kbn, int32_t jikan);

    ProgramData& pd_;
    View& view_;
    RandomSource& rnd_;
    Clock& clock_;
    GameState g_;
    int depth_ = 0;
    bool autoplay1_ = false;
    bool gone_ = false;
    bool next_game_ = false;  // the next game (or match) starts once the current chain unwinds
    bool game_drawn_ = false;
    int match_count_ = 0;
    GameObserver* obs_ = nullptr;
    ResultStore store_;
};

}  // namespace kavalo
