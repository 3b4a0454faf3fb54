#pragma once
// The simulator's JSON Lines trace of a table's events, and the counts of its summary. Also the
// trace of a replayed record (kavalo-sim --replay), which reads its own table.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "common/json_text.h"
#include "engine/engine.h"
#include "engine/headless_view.h"
#include "engine/observer.h"
#include "sim/summary.h"

namespace kavalo {

// Turns the engine's events into trace lines and the summary's counts. Between two events it
// stops when the stop flag is set or a write has failed: from then on it records nothing (no
// line, no count, nothing passed to the listener), so the trace ends with a whole line and the
// summary counts what the trace shows.
class TraceWriter : public GameObserver {
  public:
    TraceWriter(const Engine& e, const HeadlessView& view) : e_(e), view_(view) {}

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
    // No trace line for these two (the trace stays as it was); a listener hears them.
    void on_move(int p, const Move& move) override {
        if (stopped) return;
        if (extra) extra->on_move(p, move);
    }
    void on_quiet_point() override {
        if (stopped) return;
        if (extra) extra->on_quiet_point();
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

}  // namespace kavalo
