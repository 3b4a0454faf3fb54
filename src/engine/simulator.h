#pragma once
// The simulator: whole matches with all four seats played by the computer players' rules,
// no pauses, no window, no sound and nothing written to the settings file. Optionally a JSON
// Lines trace of every event.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/headless_view.h"
#include "engine/observer.h"

namespace kavalo {

struct SimOptions {
    bool help = false;
    bool seeded = false;
    uint64_t seed = 0;
    int matches = 1;
    bool trace = false;
    std::string trace_path;  // "-" = standard output
};

extern const char* const kSimUsage;
// False on bad arguments (unknown option, missing or malformed value, repeated option); then
// error says what was wrong, in one line without the program's name.
bool parse_sim_args(int argc, const char* const* argv, SimOptions& out, std::string& error);

struct SimSummary {
    int matches = 0;
    int games = 0;
    int drawn = 0;
    int wins[4] = {};
    // Table time the pauses and speeches of those matches take in the real program.
    int64_t seconds = 0;
};
std::string summary_json(const SimSummary& s);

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
    Simulation(uint64_t seed, int matches);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    Engine& engine() { return engine_; }
    // JSON Lines trace into out (nullptr: none). Written as it goes; flushed by run(). The
    // run stops at the first write that fails; see trace_error().
    void set_trace(std::FILE* out);
    // A further listener, told of each event after its trace line.
    void set_listener(GameObserver* listener);
    // The run stops early once *flag is non-zero (set by a signal handler). It is looked at
    // after each event, when that event's trace line is complete.
    void set_stop_flag(const volatile std::sig_atomic_t* flag);
    // Plays the matches: the first game's starting player by chance, later games as after
    // "もう一度プレイしますか？" answered Yes. After an early stop the trace ends with the last
    // whole line before the stop and the summary counts just what that trace shows.
    SimSummary run();
    // After run(): the errno of the first failed trace write or flush, 0 when none failed.
    int trace_error() const;

  private:
    class Recorder;
    class RunView;
    ProgramData pd_;
    std::unique_ptr<RunView> view_;
    SeededRandom rnd_;
    FixedClock clock_;
    Engine engine_;
    std::unique_ptr<Recorder> rec_;
    int matches_;
};

}  // namespace kavalo
