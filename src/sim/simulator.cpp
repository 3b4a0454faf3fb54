#include "sim/simulator.h"

#include <algorithm>
#include <cerrno>

#include "common/splitmix64.h"
#include "model/texts.h"
#include "settings/settings.h"
#include "sim/json_text.h"

namespace kavalo {

void default_sim_data(ProgramData& pd) {
    for (int p = 1; p <= 4; ++p) {
        pd.member_name(p) = kDefaultSetNames[static_cast<size_t>(p - 1)];
        pd.member_sex(p) = 1;
        pd.member_no(p) = static_cast<int16_t>(p);
        pd.characters.name(p) = kDefaultSetNames[static_cast<size_t>(p - 1)];
        pd.characters.sex(p) = 1;
    }
    for (int n = 1; n <= 9; ++n) {
        pd.lines.female(n) = kDefaultFemaleLines[static_cast<size_t>(n - 1)];
        pd.lines.male(n) = kDefaultMaleLines[static_cast<size_t>(n - 1)];
    }
    pd.ranking.high_score = 10000;
    pd.ranking.high_name = "???";
    for (int j = 1; j <= 10; ++j) pd.ranking.total(j) = 10000;
    pd.characters.count = 4;
    pd.load_state = LoadState::Read;
}

// Turns the engine's events into trace lines and the summary's counts. Between two events it
// stops when the stop flag is set or a write has failed: from then on it records nothing (no
// line, no count, nothing passed to the listener), so the trace ends with a whole line and the
// summary counts what the trace shows.
class Simulation::Recorder : public GameObserver {
  public:
    Recorder(const Engine& e, const HeadlessView& view) : e_(e), view_(view) {}

    std::FILE* out = nullptr;
    GameObserver* extra = nullptr;
    const volatile std::sig_atomic_t* stop_flag = nullptr;
    SimSummary sum;
    bool stopped = false;
    int64_t stopped_ms = 0;  // the view's table time when it stopped
    int error = 0;           // errno of the first failed write

    // Writes the buffered lines (whole lines only) and, with flush_file, flushes the file.
    void flush(bool flush_file = false) {
        if (out && error == 0) {
            errno = 0;
            if ((!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out) != buf_.size()) ||
                (flush_file && std::fflush(out) != 0)) {
                error = errno != 0 ? errno : EIO;
            }
        }
        buf_.clear();
    }

    void on_match(int match) override {
        if (stopped) return;
        if (out) {
            begin("match");
            field("match", match);
            end();
        }
        if (extra) extra->on_match(match);
        between_events();
    }
    // No trace line: the trace of a resumed run goes on as the uninterrupted one's.
    void on_resume(int match, int games_finished) override {
        if (stopped) return;
        if (extra) extra->on_resume(match, games_finished);
    }
    void on_deal(int game, int first) override {
        if (stopped) return;
        if (out) {
            begin("deal");
            field("game", game);
            field("first", first);
            hands("hands");
            end();
        }
        if (extra) extra->on_deal(game, first);
        between_events();
    }
    void on_call(int p, CallKind kind, int card) override {
        if (stopped) return;
        if (out) {
            static const char* const kKinds[] = {"tietoi", "kan", "pon", "chi"};
            begin("call");
            field("p", p);
            buf_ += ",\"kind\":\"";
            buf_ += kKinds[static_cast<int>(kind)];
            buf_ += '"';
            field("card", card);
            end();
        }
        if (extra) extra->on_call(p, kind, card);
        between_events();
    }
    void on_draw(int p, int card, int stock_left) override {
        if (stopped) return;
        if (out) {
            begin("draw");
            field("p", p);
            field("card", card);
            field("stock_left", stock_left);
            end();
        }
        if (extra) extra->on_draw(p, card, stock_left);
        between_events();
    }
    void on_refill(int stock_left) override {
        if (stopped) return;
        if (out) {
            begin("refill");
            field("stock_left", stock_left);
            end();
        }
        if (extra) extra->on_refill(stock_left);
        between_events();
    }
    void on_tietoi(int p, int card) override {
        if (stopped) return;
        if (out) {
            begin("tietoi");
            field("p", p);
            field("card", card);
            end();
        }
        if (extra) extra->on_tietoi(p, card);
        between_events();
    }
    void on_meld(int p, int kind, const int32_t* cards, int n) override {
        if (stopped) return;
        if (out) {
            begin("meld");
            field("p", p);
            field("kind", kind);
            buf_ += ",\"cards\":[";
            for (int i = 0; i < n; ++i) {
                if (i) buf_ += ',';
                put_int(buf_, cards[i]);
            }
            buf_ += ']';
            end();
        }
        if (extra) extra->on_meld(p, kind, cards, n);
        between_events();
    }
    void on_discard(int p, int card) override {
        if (stopped) return;
        if (out) {
            begin("discard");
            field("p", p);
            field("card", card);
            end();
        }
        if (extra) extra->on_discard(p, card);
        between_events();
    }
    void on_game_end(int game, bool drawn) override {
        if (stopped) return;
        const GameState& g = e_.state();
        const ProgramData& pd = e_.data();
        ++sum.games;
        if (drawn) {
            ++sum.drawn;
        } else if (g.winner >= 1 && g.winner <= 4) {
            ++sum.wins[g.winner - 1];
        }
        if (out) {
            begin("game_end");
            field("game", game);
            field("winner", g.winner);
            buf_ += drawn ? ",\"drawn\":true" : ",\"drawn\":false";
            buf_ += g.tietoi_win == 1 ? ",\"tietoi\":true" : ",\"tietoi\":false";
            hands("hands");
            four("scores", pd.game_score);
            four("totals", pd.total_score);
            end();
        }
        if (extra) extra->on_game_end(game, drawn);
        between_events();
    }
    void on_streak() override {
        if (stopped) return;
        if (out) {
            begin("streak");
            field("p", e_.state().streak_player);
            field("count", e_.state().streak_count);
            four("totals", e_.data().total_score);
            end();
        }
        if (extra) extra->on_streak();
        between_events();
    }
    void on_match_end() override {
        if (stopped) return;
        ++sum.matches;
        for (int p = 1; p <= 4; ++p) {
            const int32_t t = e_.data().total_score(p);
            sum.total_sum[p - 1] += t;
            sum.total_squares[p - 1] += static_cast<double>(t) * t;
        }
        if (out) {
            begin("match_end");
            four("totals", e_.data().total_score);
            four("ranks", e_.data().match_rank);
            end();
        }
        if (extra) extra->on_match_end();
        between_events();
    }

  private:
    // The last event's line is whole in the buffer here.
    void between_events() {
        if (error != 0 || (stop_flag && *stop_flag != 0)) {
            stopped = true;
            stopped_ms = view_.elapsed_ms();
        }
    }

    void begin(const char* ev) {
        buf_ += "{\"ev\":\"";
        buf_ += ev;
        buf_ += '"';
    }
    void field(const char* key, long long v) {
        buf_ += ",\"";
        buf_ += key;
        buf_ += "\":";
        put_int(buf_, v);
    }
    void four(const char* key, const Arr<int32_t, 4>& a) {
        buf_ += ",\"";
        buf_ += key;
        buf_ += "\":[";
        for (int p = 1; p <= 4; ++p) {
            if (p > 1) buf_ += ',';
            put_int(buf_, a(p));
        }
        buf_ += ']';
    }
    void hands(const char* key) {
        const GameState& g = e_.state();
        buf_ += ",\"";
        buf_ += key;
        buf_ += "\":[";
        for (int p = 1; p <= 4; ++p) {
            buf_ += p > 1 ? ",[" : "[";
            for (int s = 1; s <= 7; ++s) {
                if (s > 1) buf_ += ',';
                put_int(buf_, g.hand(p, s));
            }
            buf_ += ']';
        }
        buf_ += ']';
    }
    void end() {
        buf_ += "}\n";
        if (buf_.size() >= (1u << 16)) flush();
    }

    const Engine& e_;
    const HeadlessView& view_;
    std::string buf_;
};

// The headless view, which ends the run once the recorder has stopped. It throws TableGone at
// the engine's next wait (a pause or letting window events run), as the table window does when
// it is closed in the middle of a game. That is the engine's own way out of a running game: it
// lets TableGone through to its entry point without catching it below, touches the table no
// more, and start_chosen() returns EngineResult::TableGone (the reentry tests check this at every
// wait of a match). So a game in play need not be finished silently: it is left where it is,
// no further game or match starts, and the engine is not used again.
class Simulation::RunView : public HeadlessView {
  public:
    const Recorder* rec = nullptr;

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
    TraceFlushingStore(const std::string& path, Recorder& rec) : file_(path), rec_(rec) {}
    bool save(const SavedMatch& match) override {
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
    Recorder& rec_;
};

Simulation::Simulation(uint64_t seed, int matches, const std::array<Strength, 4>& players)
    : view_(std::make_unique<RunView>()),
      rnd_(seed),
      engine_(pd_, *view_, rnd_, clock_),
      matches_(matches) {
    default_sim_data(pd_);
    rec_ = std::make_unique<Recorder>(engine_, *view_);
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
