#include "sim/simulator.h"

#include <algorithm>
#include <cerrno>

#include "common/splitmix64.h"
#include "model/texts.h"
#include "record/replay.h"
#include "settings/settings.h"
#include "sim/trace_writer.h"

namespace kavalo {

void default_sim_data(ProgramData& pd) {
    default_table_data(pd);
}

// The headless view, which ends the run once the recorder has stopped. It throws TableGone at
// the engine's next wait (a pause or letting window events run), as the table window does when
// it is closed in the middle of a game. That is the engine's own way out of a running game: it
// lets TableGone through to its entry point without catching it below, touches the table no
// more, and start_chosen() returns EngineResult::TableGone (the reentry tests check this at every
// wait of a match). So a game in play need not be finished silently: it is left where it is,
// no further game or match starts, and the engine is not used again.
class Simulation::RunView : public HeadlessView {
  public:
    const TraceWriter* rec = nullptr;

    void pause(int ms) override {
        end_if_stopped();
        HeadlessView::pause(ms);
    }
    void let_events_run() override { end_if_stopped(); }

  private:
    void end_if_stopped() const {
        if (rec && rec->stopped) throw TableGone{};
    }
};

// The match file, with the trace flushed after each save.
class Simulation::TraceFlushingStore : public MatchStore {
  public:
    TraceFlushingStore(const std::string& path, TraceWriter& rec) : file_(path), rec_(rec) {}
    std::function<void()> before_save;
    bool save(const SavedMatch& match) override {
        if (before_save) before_save();
        const bool ok = file_.save(match);
        rec_.flush(true);
        return ok;
    }
    void remove() override {
        // The match's end reaches the trace before the file that could resume it is gone.
        rec_.flush(true);
        file_.remove();
    }

  private:
    MatchFile file_;
    TraceWriter& rec_;
};

Simulation::Simulation(uint64_t seed, int matches, const std::array<Strength, 4>& players)
    : view_(std::make_unique<RunView>()),
      rnd_(seed),
      engine_(pd_, *view_, rnd_, clock_),
      matches_(matches) {
    default_sim_data(pd_);
    rec_ = std::make_unique<TraceWriter>(engine_, *view_);
    view_->rec = rec_.get();
    engine_.set_person(0);
    for (int p = 1; p <= 4; ++p) {
        // A default seat keeps the engine's own rules player, so its table plays as it always has.
        const Strength strength = players[static_cast<size_t>(p - 1)];
        if (is_default_strength(strength)) continue;
        // splitmix64 of the table's seed and the seat: unrelated streams for every seat.
        auto player = make_computer_player(strength, splitmix64_at(seed, static_cast<uint64_t>(p)));
        seated_[static_cast<size_t>(p - 1)] = player.get();
        engine_.set_player(p, std::move(player));
    }
    engine_.set_observer(rec_.get());
    // The ranking stays in memory: a simulation never touches the settings file.
    engine_.set_profile_writer([](const std::string&, const std::string&, const std::string&,
                                  const std::string&) { return true; });
    view_->set_answerer([this](const std::string&, const std::string& title, Buttons buttons) {
        if (title == texts::kTitleRetry) {
            return !rec_->stopped && engine_.match_count() < matches_ ? Answer::Yes : Answer::No;
        }
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    });
}

Simulation::~Simulation() = default;

void Simulation::set_player(int seat, std::unique_ptr<Player> player) {
    if (seat < 1 || seat > 4 || !player || !player->plays_itself()) return;
    seated_[static_cast<size_t>(seat - 1)] = player.get();
    engine_.set_player(seat, std::move(player));
}

void Simulation::set_trace(std::FILE* out) {
    rec_->out = out;
}

void Simulation::set_listener(GameObserver* listener) {
    rec_->extra = listener;
}

void Simulation::set_stop_flag(const volatile std::sig_atomic_t* flag) {
    rec_->stop_flag = flag;
}

void Simulation::set_match_file(const std::string& path) {
    match_store_ = std::make_unique<TraceFlushingStore>(path, *rec_);
    engine_.set_match_store(match_store_.get());
}

void Simulation::set_before_save(std::function<void()> hook) {
    if (match_store_) match_store_->before_save = std::move(hook);
}

void Simulation::resume_from(const SavedMatch& match) {
    resume_ = std::make_unique<SavedMatch>(match);
}

SimSummary Simulation::run(bool* resumed) {
    engine_.table_load();
    // EngineResult::TableGone after an early stop (RunView)
    if (resume_) {
        engine_.resume(*resume_, resumed);
    } else {
        engine_.start_chosen();
    }
    rec_->flush(true);
    SimSummary s = rec_->sum;
    s.seconds = (rec_->stopped ? rec_->stopped_ms : view_->elapsed_ms()) / 1000;
    s.decisions = decision_stats();
    return s;
}

DecisionStats Simulation::decision_stats() const {
    DecisionStats all;
    for (const Player* p : seated_) {
        const DecisionStats* d = p ? p->decision_stats() : nullptr;
        if (!d) continue;
        all.decisions += d->decisions;
        all.total_ms += d->total_ms;
        all.max_ms = std::max(all.max_ms, d->max_ms);
        all.unsampled += d->unsampled;
    }
    return all;
}

int Simulation::trace_error() const {
    return rec_->error;
}

}  // namespace kavalo
