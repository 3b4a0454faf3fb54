#include "engine/simulator.h"

#include <charconv>
#include <cstring>

#include "settings/settings.h"

namespace kavalo {

const char* const kSimUsage = "usage: kavalo-sim [--seed N] [--matches M] [--trace PATH|-]";

namespace {

template <class T>
bool parse_number(const char* s, T& out) {
    const char* end = s + std::strlen(s);
    if (s == end) return false;
    const auto r = std::from_chars(s, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

void put_int(std::string& b, long long v) {
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, v);
    b.append(t, r.ptr);
}

}  // namespace

bool parse_sim_args(int argc, const char* const* argv, SimOptions& out) {
    bool have_seed = false, have_matches = false, have_trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            out.help = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        if (a == "--seed" && !have_seed) {
            if (!parse_number(v, out.seed)) return false;
            out.seeded = have_seed = true;
        } else if (a == "--matches" && !have_matches) {
            if (!parse_number(v, out.matches) || out.matches < 1) return false;
            have_matches = true;
        } else if (a == "--trace" && !have_trace) {
            if (*v == '\0') return false;
            out.trace_path = v;
            out.trace = have_trace = true;
        } else {
            return false;
        }
    }
    return true;
}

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
    pd.load_state = 1;
}

// Turns the engine's events into trace lines and the summary's counts.
class Simulation::Recorder : public GameObserver {
  public:
    explicit Recorder(const Engine& e) : e_(e) {}

    std::FILE* out = nullptr;
    GameObserver* extra = nullptr;
    SimSummary sum;

    void flush() {
        if (out && !buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), out);
        buf_.clear();
    }

    void on_match(int match) override {
        if (out) {
            begin("match");
            field("match", match);
            end();
        }
        if (extra) extra->on_match(match);
    }
    void on_deal(int game, int first) override {
        if (out) {
            begin("deal");
            field("game", game);
            field("first", first);
            hands("hands");
            end();
        }
        if (extra) extra->on_deal(game, first);
    }
    void on_call(int p, CallKind kind, int card) override {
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
    }
    void on_draw(int p, int card, int stock_left) override {
        if (out) {
            begin("draw");
            field("p", p);
            field("card", card);
            field("stock_left", stock_left);
            end();
        }
        if (extra) extra->on_draw(p, card, stock_left);
    }
    void on_refill(int stock_left) override {
        if (out) {
            begin("refill");
            field("stock_left", stock_left);
            end();
        }
        if (extra) extra->on_refill(stock_left);
    }
    void on_tietoi(int p, int card) override {
        if (out) {
            begin("tietoi");
            field("p", p);
            field("card", card);
            end();
        }
        if (extra) extra->on_tietoi(p, card);
    }
    void on_meld(int p, int kind, const int32_t* cards, int n) override {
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
    }
    void on_discard(int p, int card) override {
        if (out) {
            begin("discard");
            field("p", p);
            field("card", card);
            end();
        }
        if (extra) extra->on_discard(p, card);
    }
    void on_game_end(int game, bool drawn) override {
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
    }
    void on_streak() override {
        if (out) {
            begin("streak");
            field("p", e_.state().streak_player);
            field("count", e_.state().streak_count);
            four("totals", e_.data().total_score);
            end();
        }
        if (extra) extra->on_streak();
    }
    void on_match_end() override {
        ++sum.matches;
        if (out) {
            begin("match_end");
            four("totals", e_.data().total_score);
            four("ranks", e_.data().match_rank);
            end();
        }
        if (extra) extra->on_match_end();
    }

  private:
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
    std::string buf_;
};

Simulation::Simulation(uint64_t seed, int matches)
    : rnd_(seed), engine_(pd_, view_, rnd_, clock_), matches_(matches) {
    default_sim_data(pd_);
    rec_ = std::make_unique<Recorder>(engine_);
    engine_.set_autoplay_seat1(true);
    engine_.set_observer(rec_.get());
    // The ranking stays in memory: a simulation never touches the settings file.
    engine_.set_profile_writer([](const std::string&, const std::string&, const std::string&,
                                  const std::string&) { return true; });
    view_.set_answerer([this](const std::string&, const std::string& title, Buttons buttons) {
        if (title == "リトライ") return rec_->sum.matches < matches_ ? Answer::Yes : Answer::No;
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    });
}

Simulation::~Simulation() = default;

void Simulation::set_trace(std::FILE* out) {
    rec_->out = out;
}

void Simulation::set_listener(GameObserver* listener) {
    rec_->extra = listener;
}

SimSummary Simulation::run() {
    engine_.table_load();
    engine_.mnu_kaisi();
    rec_->flush();
    if (rec_->out) std::fflush(rec_->out);
    SimSummary s = rec_->sum;
    s.seconds = view_.elapsed_ms() / 1000;
    return s;
}

}  // namespace kavalo
