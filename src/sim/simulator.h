#pragma once
// The simulator: whole matches with all four seats played by computer players (by default the
// rules, or a strength of engine/strengths.h each), no pauses, no window, no sound and nothing
// written to the settings file. Optionally a JSON Lines trace of every event.

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/headless_view.h"
#include "engine/observer.h"
#include "engine/strengths.h"
#include "sim/sim_options.h"
#include "sim/summary.h"

namespace kavalo {

class TraceWriter;

// Date and time that never change, so a run is the same for the same seed.
class FixedClock : public Clock {
  public:
    std::string date_text() override { return "2000/01/01"; }
    std::string time_text() override { return "00:00:00"; }
};

// Members, lines and an empty ranking as a fresh settings file gives them.
void default_sim_data(ProgramData& pd);

class Simulation {
  public:
    // players: each seat's strength; the seed of a seat's player comes from the table's seed
    // and the seat, its own random choices never touch the table's random source.
    Simulation(uint64_t seed, int matches, const std::array<Strength, 4>& players = {});
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    Engine& engine() { return engine_; }
    // Seats `player` at seat 1-4 in place of the computer players' rules (before run()); a
    // player of its own may decide from engine().legal_moves(seat). It must play by itself.
    void set_player(int seat, std::unique_ptr<Player> player);
    // JSON Lines trace into out (nullptr: none). Written as it goes; flushed by run(). The
    // run stops at the first write that fails; see trace_error().
    void set_trace(std::FILE* out);
    // A further listener, told of each event after its trace line.
    void set_listener(GameObserver* listener);
    // The run stops early once *flag is non-zero (set by a signal handler). It is looked at
    // after each event, when that event's trace line is complete.
    void set_stop_flag(const volatile std::sig_atomic_t* flag);
    // Keeps the match in the file at `path` at each quiet point (saved_match.h), flushing the
    // trace after each save so that the trace written never runs ahead of the saved match.
    void set_match_file(const std::string& path);
    // Called before each save of that file: what is kept with the match (the game records) is
    // then never behind it, at most one quiet point ahead.
    void set_before_save(std::function<void()> hook);
    // run() goes on from this saved match instead of starting a new one; its trace begins with
    // the first event after the quiet point. Matches are counted from the saved match's number.
    void resume_from(const SavedMatch& match);
    // Plays the matches: the first game's starting player by chance, later games as after
    // "もう一度プレイしますか？" answered Yes. After an early stop the trace ends with the last
    // whole line before the stop and the summary counts just what that trace shows. After
    // resume_from, *resumed is false when the match could not be put back (its random state
    // refused); nothing is played then.
    SimSummary run(bool* resumed = nullptr);
    // After run(): the errno of the first failed trace write or flush, 0 when none failed.
    int trace_error() const;
    // The decision times of the seats that look ahead, so far.
    DecisionStats decision_stats() const;

  private:
    class RunView;
    class TraceFlushingStore;
    ProgramData pd_;
    std::unique_ptr<RunView> view_;
    SeededRandom rnd_;
    FixedClock clock_;
    Engine engine_;
    std::unique_ptr<TraceWriter> rec_;
    std::unique_ptr<TraceFlushingStore> match_store_;
    std::unique_ptr<SavedMatch> resume_;
    int matches_;
    std::array<const Player*, 4> seated_{};  // the players set by strength
};

}  // namespace kavalo
