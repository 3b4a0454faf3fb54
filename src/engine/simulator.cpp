/*
 * Plays whole matches of the card game with no window and turns them into a JSON trace and a JSON
 * summary. The engine reports each event to the Recorder, which buffers a trace line, updates the
 * counts and passes the event on to an optional listener. A stop flag or a failed write marks the
 * recorder as stopped, and the view then throws at the engine's next wait to end the run. Player,
 * trace, stop flag and match file are set up before run(), which plays, flushes and returns the
 * counts. The rest reads the command line and formats figures with their confidence intervals.
 */
#include "engine/simulator.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/texts.h"
#include "settings/settings.h"

namespace kavalo {

const char* const kSimUsage =
    "usage: kavalo-sim [--seed N] [--matches M] [--trace PATH|-] [--save-match PATH] "
    "[--resume PATH] [--players N,S,S,S]";

namespace {

// Digits with an optional minus before them, nothing else.
bool is_whole_number(const char* s) {
    // The minus is let through so that parse_number() can answer "-5" with the lowest value
    // allowed instead of calling it no number.
    if (*s == '-') ++s;
    // Catches both an empty string and a lone minus.
    if (*s == '\0') return false;
    for (; *s != '\0'; ++s) {
        if (*s < '0' || *s > '9') return false;
    }
    return true;
}

// The value v of option opt as a whole number from min up; on failure error says why.
template <class T>
bool parse_number(const std::string& opt, const char* v, T min, T& out, std::string& error) {
    const std::string got = ", got '" + std::string(v) + "'";
    if (!is_whole_number(v)) {
        error = opt + " needs a whole number" + got;
        return false;
    }
    T n{};
    const auto r = std::from_chars(v, v + std::strlen(v), n);
    // The minus is tested before the range error, so a negative number of any length is told the
    // minimum. It also covers unsigned types, for which from_chars takes no minus at all. "-0" is
    // refused too.
    if (*v == '-' || (r.ec == std::errc() && n < min)) {  // min is never below 0
        error = opt + " must be " + std::to_string(min) + " or more" + got;
        return false;
    }
    if (r.ec != std::errc()) {  // digits only: too many of them
        error = opt + " must be at most " + std::to_string(std::numeric_limits<T>::max()) + got;
        return false;
    }
    // Only a value that passed every test reaches out; on failure the caller's default stays as it
    // was.
    out = n;
    return true;
}

// 24 characters hold any 64-bit number with its sign (20 at most). to_chars writes no terminator,
// so the end comes from r.ptr.
void put_int(std::string& b, long long v) {
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, v);
    b.append(t, r.ptr);
}

void put_fixed(std::string& b, double v, int decimals) {
    char t[48];
    std::snprintf(t, sizeof t, "%.*f", decimals, v);
    b += t;
}

// Four seats' strengths, "N,S,S,S": exactly four letters N or S separated by commas.
bool parse_players(const char* v, std::array<Strength, 4>& out) {
    // The seven characters alternate: even places hold a letter, odd places a comma. Place 4 in
    // "N,S,S,N" is the third seat's letter and goes to out[2]. A bad letter later in the text
    // leaves the earlier seats already set in out, so out counts only when the answer is true.
    const std::string text = v;
    if (text.size() != 7) return false;
    for (size_t i = 0; i < 7; ++i) {
        const char c = text[i];
        if (i % 2 == 1) {
            if (c != ',') return false;
        } else if (c == 'N' || c == 'S') {
            out[i / 2] = c == 'S' ? Strength::Strong : Strength::Normal;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// Answers false at the first bad argument, with the reason in error; the fields read before it
// keep their new values. Help does not end the loop, so a wrong option after --help is still
// refused.
bool parse_sim_args(int argc, const char* const* argv, SimOptions& out, std::string& error) {
    bool have_seed = false, have_matches = false, have_trace = false, have_save = false,
         have_resume = false, have_players = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            out.help = true;
            continue;
        }
        // Points at the flag of the option named, or is null for an unknown one. One lookup thus
        // serves both the unknown-option test and the test for repeats.
        bool* const have = a == "--seed"         ? &have_seed
                           : a == "--matches"    ? &have_matches
                           : a == "--trace"      ? &have_trace
                           : a == "--save-match" ? &have_save
                           : a == "--resume"     ? &have_resume
                           : a == "--players"    ? &have_players
                                                 : nullptr;
        if (!have) {
            // A lone "-" has size 1 and counts as an unexpected argument, not as an option.
            error = (a.size() > 1 && a[0] == '-' ? "unknown option '" : "unexpected argument '") +
                    a + "'";
            return false;
        }
        if (*have) {
            error = a + " is given more than once";
            return false;
        }
        *have = true;
        if (i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like. That lets "--trace -"
        // work, and makes "--seed --matches" fail because "--matches" is not a number.
        const char* v = argv[++i];
        if (a == "--seed") {
            if (!parse_number(a, v, uint64_t{0}, out.seed, error)) return false;
            out.seeded = true;
        } else if (a == "--matches") {
            if (!parse_number(a, v, 1, out.matches, error)) return false;
        } else if (a == "--players") {
            if (!parse_players(v, out.players)) {
                error = "--players needs four of N or S separated by commas, got '" +
                        std::string(v) + "'";
                return false;
            }
            out.players_given = true;
        } else if (a == "--trace") {
            if (*v == '\0') {
                error = "--trace needs a file name, or - for standard output";
                return false;
            }
            out.trace_path = v;
            out.trace = true;
        } else {
            // Only --save-match and --resume get this far, as the lookup above has refused all
            // other names.
            if (*v == '\0') {
                error = a + " needs a file name";
                return false;
            }
            (a == "--save-match" ? out.save_match_path : out.resume_path) = v;
        }
    }
    return true;
}

// The object must end with its closing brace and nothing after it: strength_summary_json() takes
// that last character off to add more fields.
std::string summary_json(const SimSummary& s) {
    std::string b = "{\"matches\":";
    put_int(b, s.matches);
    b += ",\"games\":";
    put_int(b, s.games);
    b += ",\"drawn\":";
    put_int(b, s.drawn);
    b += ",\"wins\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        put_int(b, s.wins[i]);
    }
    b += "],\"seconds\":";
    put_int(b, s.seconds);
    b += '}';
    return b;
}

// Wilson score interval at 95% for a share of wins. Unlike the plain normal interval it keeps a
// useful width at 0 or n wins: 0 of 10 gives about 0 to 0.278, and 50 of 100 gives about 0.404 to
// 0.596. With no games it answers the whole range from 0 to 1, which also avoids dividing by zero.
Interval wilson_interval(int64_t wins, int64_t n) {
    if (n <= 0) return {0, 1};
    constexpr double z = 1.959963984540054;
    const double nn = static_cast<double>(n);
    const double p = static_cast<double>(wins) / nn;
    const double centre = (p + z * z / (2 * nn)) / (1 + z * z / nn);
    const double half = z / (1 + z * z / nn) * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn));
    // Rounding can push an end just past 0 or 1 when wins is 0 or n, so both ends are clamped.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string strength_summary_json(const SimSummary& s, const std::array<Strength, 4>& players) {
    std::string b = summary_json(s);
    b.pop_back();  // the closing brace: the strength figures follow
    b += ",\"players\":\"";
    for (size_t i = 0; i < 4; ++i) {
        if (i) b += ',';
        b += players[i] == Strength::Strong ? 'S' : 'N';
    }
    b += "\",\"total_sum\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        put_int(b, s.total_sum[i]);
    }
    b += "],\"total_squares\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        put_fixed(b, s.total_squares[i], 0);
    }
    b += "],\"win_rate\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        // The share is taken over all games, drawn ones included, so the four rates can add up to
        // less than 1.
        put_fixed(b, s.games > 0 ? static_cast<double>(s.wins[i]) / s.games : 0.0, 4);
    }
    b += "],\"win_rate_ci95\":[";
    for (int i = 0; i < 4; ++i) {
        const Interval w = wilson_interval(s.wins[i], s.games);
        b += i ? ",[" : "[";
        put_fixed(b, w.low, 4);
        b += ',';
        put_fixed(b, w.high, 4);
        b += ']';
    }
    b += "],\"mean_total\":[";
    const double n = s.matches;
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        put_fixed(b, n > 0 ? static_cast<double>(s.total_sum[i]) / n : 0.0, 1);
    }
    b += "],\"mean_total_ci95\":[";
    for (int i = 0; i < 4; ++i) {
        double mean = 0, half = 0;
        if (n > 0) mean = static_cast<double>(s.total_sum[i]) / n;
        // The spread is worked out from the running sums alone, with n - 1 as divisor, so one
        // match gives an interval of zero width. Totals of 10, 20 and 30 have sum 60 and squares
        // 1400: mean 20, variance (1400 - 1200) / 2 = 100, half width about 11.3.
        if (n > 1) {
            // Subtracting two nearly equal large numbers can come out slightly below zero, and the
            // square root would then be NaN.
            const double var = std::max(0.0, (s.total_squares[i] - n * mean * mean) / (n - 1));
            half = 1.959963984540054 * std::sqrt(var / n);
        }
        b += i ? ",[" : "[";
        put_fixed(b, mean - half, 1);
        b += ',';
        put_fixed(b, mean + half, 1);
        b += ']';
    }
    b += "],\"decisions\":";
    put_int(b, s.decisions.decisions);
    b += ",\"decision_ms_mean\":";
    put_fixed(b, s.decisions.decisions > 0 ? s.decisions.total_ms / s.decisions.decisions : 0.0, 2);
    b += ",\"decision_ms_max\":";
    put_fixed(b, s.decisions.max_ms, 2);
    // A figure of zero or less means there is none to report, so the key is left out altogether.
    if (s.peak_rss_kib > 0) {
        b += ",\"peak_rss_kib\":";
        put_int(b, s.peak_rss_kib);
    }
    b += '}';
    return b;
}

// Gives the engine names, spoken lines and a ranking without reading any settings. The accessors
// count from 1 and the default tables from 0, hence the shift by one.
void default_sim_data(ProgramData& pd) {
    for (int p = 1; p <= 4; ++p) {
        pd.member_name(p) = kDefaultSetNames[static_cast<size_t>(p - 1)];
        pd.member_sex(p) = 1;
        pd.member_no(p) = static_cast<int16_t>(p);
        pd.sanka_name(p) = kDefaultSetNames[static_cast<size_t>(p - 1)];
        pd.sanka_sex(p) = 1;
    }
    for (int n = 1; n <= 9; ++n) {
        pd.kotoba(n) = kDefaultFemaleLines[static_cast<size_t>(n - 1)];
        pd.kotoba2(n) = kDefaultMaleLines[static_cast<size_t>(n - 1)];
    }
    pd.hi_score = 10000;
    pd.hi_name = "???";
    for (int j = 1; j <= 10; ++j) pd.lank_ten(j) = 10000;
    pd.ninzu = 4;
    pd.load_state = LoadState::Read;
}

// Turns the engine's events into trace lines and the summary's counts. Between two events it
// stops when the stop flag is set or a write has failed: from then on it records nothing (no
// line, no count, nothing passed to the listener), so the trace ends with a whole line and the
// summary counts what the trace shows.
class Simulation::Recorder : public GameObserver {
  public:
    Recorder(const Engine& e, const HeadlessView& view) : e_(e), view_(view) {}

    // Without a file no lines are built, but the counts and the listener go on as usual. The
    // recorder does not close it.
    std::FILE* out = nullptr;
    // Not owned; it gets each event after the recorder has noted it.
    GameObserver* extra = nullptr;
    // Has the type a signal handler may write, and is looked at only between two events, so a line
    // is never cut short.
    const volatile std::sig_atomic_t* stop_flag = nullptr;
    SimSummary sum;
    bool stopped = false;
    int64_t stopped_ms = 0;  // the view's table time when it stopped
    int error = 0;           // errno of the first failed write

    // Writes the buffered lines (whole lines only) and, with flush_file, flushes the file.
    void flush(bool flush_file = false) {
        if (out && error == 0) {
            // Cleared first so that an old errno is not taken for this failure. EIO stands in when
            // the library reports a failure without setting errno.
            errno = 0;
            if ((!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out) != buf_.size()) ||
                (flush_file && std::fflush(out) != 0)) {
                error = errno != 0 ? errno : EIO;
            }
        }
        // Emptied after a failure as well: the first error is kept, later flushes write nothing,
        // and the buffer cannot grow.
        buf_.clear();
    }

    // The handlers share one order: return if stopped, write the line, tell the listener, then
    // check for a stop. With the check last, the event that brings the stop is still recorded and
    // passed on in full.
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
            // Indexed by the numeric value of CallKind, so names and enumerators must keep the
            // same order and number.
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
        // A drawn game adds no win even if the state names a winner, since end_won_game() sets one
        // before it looks at the stock. Each game thus adds to drawn or to one seat's wins, never
        // to both.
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
            // The totals can still be read here because end_match() reports the match before it
            // sets them to zero.
            const int32_t t = e_.data().total_score(p);
            sum.total_sum[p - 1] += t;
            // Multiplied as double: the ten-win bonus sets totals to 99999, whose square does not
            // fit in 32 bits.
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
        // Once set, stopped is never cleared. The time is kept at that moment because run()
        // reports it as the length of the stopped run.
        if (error != 0 || (stop_flag && *stop_flag != 0)) {
            stopped = true;
            stopped_ms = view_.elapsed_ms();
        }
    }

    // Opens the object with its "ev" key, so whatever follows can start with a comma. Nothing is
    // escaped; keys and event names must be plain text.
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
    // Writes seven slots for each seat, taken from the engine's state at the time of the event. A
    // slot without a card appears as 0, so the position in the list stays the slot number.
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
        // Flushed only after a complete line, once 64 KiB have gathered, so what is handed to the
        // file ends at a line break.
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
// more, and mnu_kaisi() returns EngineResult::TableGone (the reentry tests check this at every
// wait of a match). So a game in play need not be finished silently: it is left where it is,
// no further game or match starts, and the engine is not used again.
class Simulation::RunView : public HeadlessView {
  public:
    // Null until the Simulation constructor has built the recorder, which itself needs the view
    // first.
    const Recorder* rec = nullptr;

    void pause(int ms) override {
        // Checked before the pause is passed on, so a stopped run adds no more table time here.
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
        // Done whether or not the save worked. A trace that fails here does not change the answer
        // to the engine; it is kept in the recorder's error and stops the run at the next event.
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

// Builds in the order of need: the view, then the engine that uses it, then the recorder that
// reads both, and last the view's pointer back to the recorder. Seats whose strength is not Strong
// get no player here and stay with the engine's own.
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
        if (players[static_cast<size_t>(p - 1)] != Strength::Strong) continue;
        // splitmix64 of the table's seed and the seat: unrelated streams for every seat.
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(p);
        // The arithmetic is unsigned and wraps at 64 bits, which the mixing relies on. The result
        // depends only on seed and seat, so changing a constant or a shift changes the play of
        // every strong seat for a given seed.
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        auto strong = std::make_unique<StrongPlayer>(z ^ (z >> 31));
        // The bare pointer is taken before the player moves into the engine, and serves only to
        // read its statistics later.
        strong_[static_cast<size_t>(p - 1)] = strong.get();
        engine_.set_player(p, std::move(strong));
    }
    engine_.set_observer(rec_.get());
    // The ranking stays in memory: a simulation never touches the settings file.
    engine_.set_profile_writer([](const std::string&, const std::string&, const std::string&,
                                  const std::string&) { return true; });
    view_->set_answerer([this](const std::string&, const std::string& title, Buttons buttons) {
        // This answer is what ends the run: end_match() asks for another match under this title.
        // With matches_ at 3, a match_count() of 2 answers Yes and 3 answers No. After a stop it
        // is No as well.
        if (title == texts::kTitleRetry) {
            return !rec_->stopped && engine_.match_count() < matches_ ? Answer::Yes : Answer::No;
        }
        // A Retry/Cancel question gets Ok, which is not Retry, so record_match_result() gives up
        // after one failed save instead of asking forever.
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    });
}

// Defined here because the unique_ptr members need the full nested classes to delete them, and
// these are complete only in this file.
Simulation::~Simulation() = default;

void Simulation::set_player(int seat, std::unique_ptr<Player> player) {
    // A wrong seat, a null player or one that does not play itself is ignored without a word, and
    // the player given is destroyed on return.
    if (seat < 1 || seat > 4 || !player || !player->plays_itself()) return;
    // Null for any other kind of player, which makes decision_stats() skip the seat. Set before
    // the move, while player still holds the object, and it replaces the pointer to the seat's
    // former player.
    strong_[static_cast<size_t>(seat - 1)] = dynamic_cast<const StrongPlayer*>(player.get());
    engine_.set_player(seat, std::move(player));
}

// The caller keeps the file and closes it after run(); null turns the trace off.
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
    // The store writes through the recorder and stays owned here; the engine gets only a bare
    // pointer.
    match_store_ = std::make_unique<TraceFlushingStore>(path, *rec_);
    engine_.set_match_store(match_store_.get());
}

void Simulation::resume_from(const SavedMatch& match) {
    // Copied, so the caller's match need not live until run().
    resume_ = std::make_unique<SavedMatch>(match);
}

// Plays until the matches are done or a stop ends them; resumed is handed on only when
// resume_from() was called before.
SimSummary Simulation::run(bool* resumed) {
    engine_.table_load();
    // EngineResult::TableGone after an early stop (RunView)
    if (resume_) {
        engine_.resume(*resume_, resumed);
    } else {
        engine_.mnu_kaisi();
    }
    // Writes the lines still below the 64 KiB mark and flushes the file, so trace_error()
    // afterwards covers the last of them.
    rec_->flush(true);
    SimSummary s = rec_->sum;
    // Table time in whole seconds, rounded down: 59999 ms gives 59. A stopped run counts only up
    // to its stop.
    s.seconds = (rec_->stopped ? rec_->stopped_ms : view_->elapsed_ms()) / 1000;
    s.decisions = decision_stats();
    return s;
}

// Counts and times are added up over the strong seats, while max_ms is the slowest single decision
// of them all.
DecisionStats Simulation::decision_stats() const {
    DecisionStats all;
    for (const StrongPlayer* p : strong_) {
        if (!p) continue;
        all.decisions += p->stats().decisions;
        all.total_ms += p->stats().total_ms;
        all.max_ms = std::max(all.max_ms, p->stats().max_ms);
        all.unsampled += p->stats().unsampled;
    }
    return all;
}

// Zero while no write has failed. It is complete only after run(), whose last flush can still set
// it.
int Simulation::trace_error() const {
    return rec_->error;
}

}  // namespace kavalo
