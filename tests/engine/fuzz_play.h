#pragma once
// Whole games driven by a byte string, for the engine fuzz target and fuzz_regressions_test.
//
// The bytes are read from both ends. From the front: the set-up, the person's actions at each
// turn (among the enabled card pictures and buttons, or a menu event), the answer to every
// message box, and the window events arriving while the engine waits (a menu event, a stray
// click, or the table going away, which throws TableGone; a fresh engine then carries on with
// the same program data). From the back: the random source, one byte per value. When a side
// runs out, a generator seeded from the input takes over; the person then plays to a discard
// and the play stops at the end of the game (or of the match, by a set-up bit).
//
// The table is checked after every view call and between entry points, and the engine's own
// events go through InvariantChecker. A broken rule ends the play: PlayResult says which, or,
// with abort_on_failure, the process aborts where it was found (so libFuzzer keeps the input).

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/splitmix64.h"
#include "engine/engine.h"
#include "invariant_checker.h"
#include "melds/meld_tests.h"
#include "model/cards.h"
#include "sim/simulator.h"

namespace kavalo::fuzz {

struct PlayStats {
    int steps = 0;   // entry points called between the engine's runs
    int yields = 0;  // waits of the engine (pauses, motions, modal windows)
    int nested = 0;  // window events delivered during a wait
    int messages = 0;
    int tables = 0;        // engines made (1 + the tables gone)
    int tables_gone = 0;   // TableGone thrown from a wait
    int games = 0;         // games ended
    int matches = 0;       // matches ended
    int calls_chosen = 0;  // ﾎﾟﾝ or ﾁｰ made after choosing the cards
};

struct PlayResult {
    bool ok = true;
    std::string failure;
    PlayStats stats;
};

// Both ends of the input, and the generator that follows them.
class ByteSource {
  public:
    ByteSource(const uint8_t* data, std::size_t size) : data_(data), front_(0), back_(size) {
        uint64_t h = 0xcbf29ce484222325ull ^ size;
        for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
        state_ = h;
    }
    bool exhausted() const { return front_ >= back_; }
    uint8_t choice() { return front_ < back_ ? data_[front_++] : static_cast<uint8_t>(next()); }
    // In [0, 1): byte / 256 from the input, 255 standing for the largest value below 1.
    double rnd() {
        if (front_ < back_) {
            const uint8_t b = data_[--back_];
            return b == 255 ? 0x1.fffffffffffffp-1 : b / 256.0;
        }
        return static_cast<double>(next() >> 11) * 0x1.0p-53;
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>((next() >> 32) % n); }

  private:
    uint64_t next() { return splitmix64_mix(state_ += kSplitMix64Step); }
    const uint8_t* data_;
    std::size_t front_, back_;
    uint64_t state_;
};

struct PlayFailure {
    std::string what;
};

[[noreturn]] inline void report_failure(const std::string& what, bool abort_on_failure) {
    if (abort_on_failure) {
        std::fprintf(stderr, "engine_fuzz: %s\n", what.c_str());
        std::abort();
    }
    throw PlayFailure{what};
}

// The random source of the engine. A draw that never finds a free card would spin here without
// ever reaching the view, so a run of draws far beyond any input ends the play.
class ByteRandom : public RandomSource {
  public:
    ByteRandom(ByteSource& s, bool abort_on_failure) : s_(s), abort_(abort_on_failure) {}
    double rnd() override {
        if (++draws_since_view > 1000000) report_failure("endless draw", abort_);
        return s_.rnd();
    }
    void randomize() override {}
    int draws_since_view = 0;

  private:
    ByteSource& s_;
    bool abort_;
};

struct Written {
    std::string section, key, value;
};

// A discard being claimed: slot 8 of the caller (turn) holds it while it still tops the pile,
// during a computer's call announcement and while the person picks the two cards of a ﾎﾟﾝ or
// ﾁｰ for it. It counts once, on the pile. 0 when none.
inline int32_t claimed_card(const GameState& g) {
    if (g.turn < 1 || g.turn > kPlayers) return 0;
    const int32_t c = g.hand(g.turn, kSlots);
    const bool on_pile =
        g.discard_count >= 1 && g.discard_count <= 24 && g.discard_pile(g.discard_count) == c;
    return c != 0 && c == g.last_discard && on_pile ? c : 0;
}

class FuzzPlay {
  public:
    FuzzPlay(const uint8_t* data, std::size_t size, bool abort_on_failure)
        : src_(data, size), random_(src_, abort_on_failure), abort_(abort_on_failure) {}

    PlayResult run() {
        PlayResult r;
        try {
            play();
        } catch (const PlayFailure& f) {
            r.ok = false;
            r.failure = f.what;
        }
        r.stats = st_;
        return r;
    }

  private:
    static constexpr int kMaxSteps = 20000;
    static constexpr int kMaxGames = 40;

    // --- one table: its view, its engine, what its view has been told

    struct Snapshot {
        GameState g;
        TableDisplay d;
        Selection sel;
        Arr<int32_t, 4> total;
        int32_t game_no;
        bool start_game;
        int16_t hi_score;
        Arr<int32_t, 10> ranking_total;
    };

    class TableView;
    struct Table {
        explicit Table(FuzzPlay& fp);
        FuzzPlay& fp;
        std::unique_ptr<TableView> view;
        Engine engine;
        InvariantChecker checker;
        std::array<bool, kCards + 1> on_table{};  // moved to the table since the last reset
        std::array<bool, kCards + 1> out{};       // left with a ﾁｰﾄｲﾂ winner's hand
        int out_seat = 0;                         // that winner
        bool dealt = false;                       // a deal has been shown on this table
        bool dealing = false;                     // from the table reset to the first card dealt
        bool thrown = false;                 // TableGone thrown; the view must hear nothing more
        std::unique_ptr<Snapshot> at_throw;  // the table then; nothing may change it after
        std::vector<Written> writes;
    };

    class TableView : public View {
      public:
        explicit TableView(FuzzPlay& fp) : fp_(fp) {}
        Table* t = nullptr;

        void pause(int ms) override {
            enter("pause");
            fp_.expect(ms > 0, "pause length");
            fp_.yield(*t);
        }
        void let_events_run() override {
            enter("let_events_run");
            fp_.yield(*t);
        }
        Answer message(const std::string& text, const std::string& title, Buttons buttons,
                       Icon) override {
            enter("message");
            ++fp_.st_.messages;
            fp_.expect(!text.empty() && !title.empty(), "message text");
            fp_.yield(*t);
            return fp_.answer(text, buttons);
        }
        void reset_table(int stock_count) override {
            fp_.expect(stock_count == 24, "a new game's stock");
            t->on_table.fill(false);
            t->out.fill(false);
            t->out_seat = 0;
            t->dealing = true;
            enter("reset_table");
        }
        // The fuzzed play never resumes a saved match.
        void restore_table() override {
            enter("restore_table");
            fp_.expect(false, "no restore in a fuzzed play");
        }
        void labels_changed(const TableLabels& l) override {
            enter("labels_changed");
            fp_.expect(l.stock >= 0 && l.stock <= 24 && l.game >= 0 && l.game <= 10,
                       "stock and game labels");
        }
        void high_score_changed(const std::string& name, int score) override {
            enter("high_score_changed");
            fp_.expect(name == fp_.pd_.ranking.high_name && score == fp_.pd_.ranking.high_score,
                       "high score shown = high score kept");
        }
        void banner_changed(const std::string&) override { enter("banner_changed"); }
        void controls_changed(const Controls& c) override {
            enter("controls_changed");
            // What the window enables must be what the engine accepts.
            const TableDisplay& dp = t->engine.display();
            bool same = c.card == dp.card_enabled && c.start_game == dp.start_enabled;
            for (int k = 0; k < kCmdCount; ++k) same = same && c.cmd[k] == dp.cmd_enabled[k];
            fp_.expect(same, "controls shown = controls accepted");
        }
        void card_raised(int card_no, bool raised) override {
            enter("card_raised");
            const GameState& g = t->engine.state();
            [[maybe_unused]] const TableDisplay& dp = t->engine.display();
            [[maybe_unused]] const Selection& sl = t->engine.selection();
            int slot = 0;
            for (int s = 1; s <= kSlots && slot == 0; ++s) {
                if (g.hand(1, s) == card_no) slot = s;
            }
            fp_.expect(slot != 0, "a raised card is in the person's hand");
            if (slot) fp_.expect((sl.selected(slot) != 0) == raised, "raised = selected");
        }
        void arrange(int seat) override {
            enter("arrange");
            fp_.expect(seat >= 1 && seat <= kPlayers, "arrange seat");
        }
        void deal_card(int seat, int i, int card_no) override {
            t->dealing = false;
            t->dealt = true;
            enter("deal_card");
            fp_.expect(seat >= 1 && seat <= kPlayers && i >= 1 && i <= 7, "deal position");
            if (seat >= 1 && seat <= kPlayers && i >= 1 && i <= 7) {
                fp_.expect(t->engine.state().hand(seat, i) == card_no, "dealt card in its slot");
            }
            fp_.yield(*t);
        }
        void draw_card(int seat, int card_no) override {
            enter("draw_card");
            const GameState& g = t->engine.state();
            [[maybe_unused]] const TableDisplay& dp = t->engine.display();
            [[maybe_unused]] const Selection& sl = t->engine.selection();
            fp_.expect(seat == g.turn && valid(card_no) && g.hand(seat, 8) == card_no,
                       "drawn card in slot 8 of the turn");
            fp_.yield(*t);
        }
        void discard_card(int seat, int slot, int card_no) override {
            enter("discard_card");
            const GameState& g = t->engine.state();
            [[maybe_unused]] const TableDisplay& dp = t->engine.display();
            [[maybe_unused]] const Selection& sl = t->engine.selection();
            fp_.expect(seat == g.turn && slot >= 1 && slot <= kSlots, "discard from the turn");
            fp_.expect(valid(card_no) && g.last_discard == card_no && g.discard_count >= 1 &&
                           g.discard_pile(g.discard_count) == card_no,
                       "discard tops the pile");
            if (seat >= 1 && seat <= kPlayers && slot >= 1 && slot <= kSlots) {
                fp_.expect(g.hand(seat, slot) == 0, "discarded slot emptied");
            }
            fp_.yield(*t);
        }
        void pile_changed() override { enter("pile_changed"); }
        void move_to_table(int seat, int slot, int card_no, int group) override {
            enter("move_to_table");
            const GameState& g = t->engine.state();
            [[maybe_unused]] const TableDisplay& dp = t->engine.display();
            [[maybe_unused]] const Selection& sl = t->engine.selection();
            fp_.expect(seat == g.turn && slot >= 1 && slot <= kSlots && valid(card_no) &&
                           g.hand(seat, slot) == card_no,
                       "a card of the turn's hand goes to the table");
            fp_.expect(group >= -1 && group <= 8, "group place");
            if (group > 0) {
                fp_.expect(g.group_rank(group) == rank_of(card_no), "group place holds the rank");
            } else if (group == 0) {
                fp_.expect(g.run_card(card_no) == 1, "run card recorded");
            }
            fp_.yield(*t);
            if (valid(card_no)) t->on_table[card_no] = true;  // the engine empties the slot now
        }
        void tietoi_claim(int seat, int card_no) override {
            enter("tietoi_claim");
            const GameState& g = t->engine.state();
            [[maybe_unused]] const TableDisplay& dp = t->engine.display();
            [[maybe_unused]] const Selection& sl = t->engine.selection();
            fp_.expect(seat == g.turn && valid(card_no) && g.hand(seat, 8) == card_no,
                       "claimed discard in slot 8");
            fp_.yield(*t);
        }
        void open_winner_hand(int seat) override {
            enter("open_winner_hand");
            fp_.expect(seat >= (fp_.autoplay_ ? 1 : 2) && seat <= kPlayers,
                       "a computer winner's hand");
            if (seat >= 1 && seat <= kPlayers) {
                t->out_seat = seat;
                for (int s = 1; s <= kSlots; ++s) {
                    const int32_t c = t->engine.state().hand(seat, s);
                    if (valid(c)) t->out[c] = true;
                }
            }
        }
        void open_hands(int seat_mask) override {
            enter("open_hands");
            fp_.expect((seat_mask & ~0x1c) == 0, "only computer hands are opened");
        }
        void stock_refill(bool) override { enter("stock_refill"); }
        void speech(int speaker, const std::string& text, int ms) override {
            enter("speech");
            fp_.expect(speaker >= 1 && speaker <= kPlayers && ms > 0, "speech seat");
            fp_.expect(!text.empty(), "speech text");
            fp_.yield(*t);
        }
        void show_results() override {
            enter("show_results");
            fp_.check_results(*t);
            fp_.yield(*t);
        }
        void show_ranking() override {
            enter("show_ranking");
            fp_.check_ranking_written(*t);
            fp_.yield(*t);
        }
        void show_cutin(const CutInScreen& c) override {
            enter("show_cutin");
            fp_.expect(c.speaker >= 0 && c.speaker <= kPlayers && c.picture >= 1 &&
                           c.picture <= 4 && !c.text.empty(),
                       "cut-in screen");
            fp_.yield(*t);
        }
        void midi_file(const std::string&) override { enter("midi_file"); }
        void midi_play() override { enter("midi_play"); }
        void midi_stop() override { enter("midi_stop"); }
        void midi_play_loop2() override { enter("midi_play_loop2"); }
        void play_wave(const std::string&, int mode) override {
            enter("play_wave");
            fp_.expect(mode == 0, "wave mode");
        }

      private:
        static bool valid(int32_t c) { return c >= 1 && c <= kCards; }
        void enter(const char* what) {
            if (t->thrown) fp_.fail(std::string("view called after TableGone: ") + what);
            if (t->checker.failures > 0) fp_.fail("invariant: " + t->checker.first_failure);
            fp_.random_.draws_since_view = 0;
            fp_.audit(*t, what);
        }
        FuzzPlay& fp_;
    };

    // --- failures

    void expect(bool ok, const char* what) {
        if (!ok) fail(what);
    }
    [[noreturn]] void fail(const std::string& what) { report_failure(what, abort_); }

    // --- the play

    void play() {
        setup();
        new_table();
        for (;;) {
            Table& t = *table_;
            st_.games = games_base_ + t.checker.games;
            st_.matches = matches_base_ + t.checker.matches;
            idle_checks(t);
            if (st_.steps >= kMaxSteps || st_.games >= kMaxGames) return;
            if (src_.exhausted()) {
                if (!ran_out_) {
                    ran_out_ = true;
                    games_at_end_ = st_.games;
                    matches_at_end_ = st_.matches;
                }
                if (play_out_match_ ? st_.matches > matches_at_end_ : st_.games > games_at_end_) {
                    return;
                }
            }
            ++st_.steps;
            step(t);
        }
    }

    void setup() {
        default_sim_data(pd_);
        pd_.ini_path = "/nonexistent/help/Kavalo.ini";  // written only through the writer hook
        const uint8_t flags = src_.choice();
        for (int p = 1; p <= kPlayers; ++p) pd_.member_sex(p) = (flags >> (p - 1)) & 1 ? 1 : 2;
        play_out_match_ = flags & 0x40;
        // Seat 1 played by the computer players' rules (as the simulator does): the matches
        // the person wins, with the window events and the table going away during the waits.
        autoplay_ = (flags & 0x90) == 0x90;
        if (flags & 0x20) {
            // A hand-edited ranking: any high score the file can hold, any order of points.
            const int lo = src_.choice(), hi = src_.choice();
            pd_.ranking.high_score = static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
            const int base = static_cast<int8_t>(src_.choice()) * 100;
            const int step = static_cast<int8_t>(src_.choice()) * 10;
            for (int j = 1; j <= 10; ++j) pd_.ranking.total(j) = base + step * j;
        }
        if (flags & 0x10) {
            // Names as the options window lets them be typed: up to 10 bytes, blanks, empty.
            for (int p = 1; p <= kPlayers; ++p) {
                std::string& name = pd_.member_name(p);
                name.assign(src_.choice() % 11, ' ');
                for (char& c : name) c = static_cast<char>(' ' + src_.choice() % 95);
            }
        }
        countdown_ = gap(src_.choice());
    }

    void new_table() {
        if (table_) {
            games_base_ += table_->checker.games;
            matches_base_ += table_->checker.matches;
        }
        table_.reset();
        table_ = std::make_unique<Table>(*this);
        ++st_.tables;
        table_->engine.set_person(autoplay_ ? 0 : 1);
        table_->engine.table_load();
    }

    // The table went away in a wait: the entry point must say so, the engine stays quiet, and
    // the program opens a new table on the same program data. True when the table was replaced.
    bool after_entry(Table& t, EngineResult r) {
        if (!t.thrown) {
            expect(r == EngineResult::Done, "TableGone returned though the view did not throw");
            expect(!t.engine.gone(), "gone without TableGone");
            return false;
        }
        expect(r == EngineResult::TableGone, "entry point hid TableGone");
        expect(t.engine.gone() && !t.engine.busy(), "gone and idle after TableGone");
        expect(!changed(t, *t.at_throw), "the table changed after TableGone");
        expect(t.engine.click_card(1) == EngineResult::TableGone, "click after TableGone");
        expect(t.engine.command(kCmdDiscard) == EngineResult::TableGone, "command after TableGone");
        expect(t.engine.start_chosen() == EngineResult::TableGone, "start after TableGone");
        t.engine.timer_tick();
        t.engine.music_chosen();
        new_table();
        return true;
    }

    // One action of the person between the engine's runs.
    void step(Table& t) {
        if (src_.exhausted()) {
            after_entry(t, fallback_action(t));
            return;
        }
        const uint8_t op = src_.choice();
        if (op < 200) {
            const Actions acts = actions(t.engine);
            if (acts.n == 0) return;  // idle_checks has made sure the person can act
            after_entry(t, act(t, acts.a[op % acts.n]));
        } else if (op < 216) {
            t.engine.timer_tick();
        } else if (op < 224) {
            t.engine.music_chosen();
        } else if (op < 232) {
            // Any picture or button, also one the window would not deliver (disabled).
            const uint8_t what = src_.choice();
            const Snapshot before = snapshot(t);
            const int32_t card = 1 + what % kCards;
            const Cmd cmd = static_cast<Cmd>(what % kCmdCount);
            const bool click = what < 208;
            const TableDisplay& dp = t.engine.display();
            const bool enabled = click ? dp.card_enabled(card) : dp.cmd_enabled[cmd];
            const EngineResult r = click ? t.engine.click_card(card) : t.engine.command(cmd);
            if (!after_entry(t, r) && !enabled) {
                expect(!changed(t, before), "a disabled control acted");
            }
        } else if (op < 240) {
            clear_ranking();
        } else if (op < 248) {
            const Snapshot before = snapshot(t);
            if (!after_entry(t, t.engine.start_chosen()) && !before.start_game) {
                expect(!changed(t, before), "a disabled ゲーム開始 acted");
            }
        } else {
            new_table();  // 最初から始める between the engine's runs
        }
    }

    // What the person can do now: 1-52 the card pictures, 100 + Cmd the buttons, 200 the start.
    struct Actions {
        int a[kCmdCount + kSlots + 1];
        int n = 0;
        void add(int x) { a[n++] = x; }
    };
    static Actions actions(const Engine& e) {
        const GameState& g = e.state();
        const TableDisplay& dp = e.display();
        Actions a;
        for (int c = 0; c < kCmdCount; ++c) {
            if (dp.cmd_enabled[c]) a.add(100 + c);
        }
        for (int s = 1; s <= kSlots; ++s) {
            const int32_t c = g.hand(1, s);
            if (c >= 1 && c <= kCards && dp.card_enabled(c)) a.add(c);
        }
        if (dp.start_enabled) a.add(200);
        return a;
    }

    EngineResult act(Table& t, int a) {
        if (a == 200) return t.engine.start_chosen();
        if (a >= 100) {
            const GameState& g = t.engine.state();
            [[maybe_unused]] const TableDisplay& dp = t.engine.display();
            [[maybe_unused]] const Selection& sl = t.engine.selection();
            if ((a == 100 + kCmdPon && g.select_mode == 1) ||
                (a == 100 + kCmdChi && g.select_mode == 2)) {
                ++st_.calls_chosen;
            }
            return t.engine.command(static_cast<Cmd>(a - 100));
        }
        return t.engine.click_card(a);
    }

    // After the input: the person makes progress towards a discard.
    EngineResult fallback_action(Table& t) {
        const GameState& g = t.engine.state();
        [[maybe_unused]] const TableDisplay& dp = t.engine.display();
        [[maybe_unused]] const Selection& sl = t.engine.selection();
        if (dp.start_enabled) return t.engine.start_chosen();
        Actions buttons, selected, unselected;
        for (int c = 0; c < kCmdCount; ++c) {
            if (dp.cmd_enabled[c]) buttons.add(100 + c);
        }
        for (int s = 1; s <= kSlots; ++s) {
            const int32_t c = g.hand(1, s);
            if (c < 1 || c > kCards || !dp.card_enabled(c)) continue;
            (sl.selected(s) ? selected : unselected).add(c);
        }
        auto pick = [&](const Actions& from) {
            return act(t, from.a[src_.below(static_cast<uint32_t>(from.n))]);
        };
        if (buttons.n > 0 && (src_.below(10) < 7 || selected.n + unselected.n == 0)) {
            return pick(buttons);
        }
        // One card for a discard or a meld from the hand, two for a call.
        if (selected.n >= (g.select_mode ? 2 : 1)) return pick(selected);
        if (unselected.n > 0) return pick(unselected);
        if (selected.n > 0) return pick(selected);
        return EngineResult::Done;
    }

    Answer answer(const std::string& text, Buttons buttons) {
        // After a few matches the play ends with the match.
        const bool retry = text == "もう一度プレイしますか？";
        if (retry && matches_base_ + table_->checker.matches >= 3) return Answer::No;
        if (buttons == Buttons::Ok) return Answer::Ok;
        const uint8_t b = src_.choice();
        switch (buttons) {
            case Buttons::YesNo:
                return b & 1 ? Answer::No : Answer::Yes;
            case Buttons::OkCancel:
                return b & 1 ? Answer::Cancel : Answer::Ok;
            case Buttons::RetryCancel:
                return b & 1 ? Answer::Cancel : Answer::Retry;
            case Buttons::Ok:
                break;
        }
        return Answer::Ok;
    }

    // --- window events during the engine's waits

    static int gap(uint8_t b) { return 1 + b; }

    void yield(Table& t) {
        ++st_.yields;
        if (--countdown_ > 0) return;
        if (src_.exhausted()) {
            countdown_ = INT_MAX;  // after the input, nothing interrupts the play
            return;
        }
        const uint8_t e = src_.choice();
        countdown_ = gap(src_.choice());
        ++st_.nested;
        Engine& en = t.engine;
        expect(en.busy() && !en.gone(), "a wait outside the engine's run");
        if (e < 48) {
            en.timer_tick();
        } else if (e < 80) {
            en.music_chosen();
        } else if (e < 136) {
            // Clicks and menu commands that must wait for the engine: nothing changes.
            const uint8_t arg = src_.choice();
            const Snapshot before = snapshot(t);
            EngineResult r;
            if (e < 104) {
                r = en.click_card(1 + arg % kCards);
            } else if (e < 120) {
                r = en.command(static_cast<Cmd>(arg % kCmdCount));
            } else {
                r = en.start_chosen();
            }
            expect(r == EngineResult::Done, "a nested entry point reported TableGone");
            expect(!changed(t, before), "an entry point acted while the engine ran");
        } else if (e < 152) {
            clear_ranking();
        } else if (e >= 230) {
            ++st_.tables_gone;
            t.thrown = true;
            t.at_throw = std::make_unique<Snapshot>(snapshot(t));
            throw TableGone{};
        }
    }

    // ランキングのクリア: what a read of the cleared file gives.
    void clear_ranking() {
        pd_.ranking.high_score = 10000;
        pd_.ranking.high_name = "???";
        for (int j = 1; j <= 10; ++j) {
            pd_.ranking.name(j).clear();
            pd_.ranking.total(j) = 10000;
            pd_.ranking.date(j).clear();
            pd_.ranking.time(j).clear();
        }
    }

    // --- what must not change when the engine ignores an input

    Snapshot snapshot(Table& t) const {
        return {t.engine.state(),       t.engine.display(), t.engine.selection(),
                pd_.total_score,        pd_.game_no,        t.engine.display().start_enabled,
                pd_.ranking.high_score, pd_.ranking.total};
    }
    bool changed(Table& t, const Snapshot& s) const {
        const GameState& a = s.g;
        const GameState& b = t.engine.state();
        const TableDisplay& dp = t.engine.display();
        const Selection& sl = t.engine.selection();
        bool same = a.hand == b.hand && a.hand_count == b.hand_count &&
                    a.used_card == b.used_card && a.stock_left == b.stock_left &&
                    a.stock_out_count == b.stock_out_count && a.discard_pile == b.discard_pile &&
                    a.discard_count == b.discard_count && a.last_discard == b.last_discard &&
                    a.group_rank == b.group_rank && a.run_card == b.run_card &&
                    a.has_meld == b.has_meld && a.turn == b.turn && a.winner == b.winner &&
                    a.game_over == b.game_over && s.sel.selected == sl.selected &&
                    s.sel.selected_count == sl.selected_count && a.select_mode == b.select_mode &&
                    s.d.card_enabled == dp.card_enabled && s.d.start_enabled == dp.start_enabled &&
                    s.total == pd_.total_score && s.game_no == pd_.game_no &&
                    s.hi_score == pd_.ranking.high_score && s.ranking_total == pd_.ranking.total;
        for (int c = 0; c < kCmdCount; ++c) same = same && s.d.cmd_enabled[c] == dp.cmd_enabled[c];
        return !same;
    }

    // --- the checks

    // The table as the view sees it at any call: every card in one place, the pile within 24,
    // stock_left counting the stock, only the player whose turn it is holding a card more
    // than hand_count, only the person's own cards clickable.
    void audit(Table& t, const char* where) {
        const GameState& g = t.engine.state();
        [[maybe_unused]] const TableDisplay& dp = t.engine.display();
        [[maybe_unused]] const Selection& sl = t.engine.selection();
        auto fail_at = [&](const char* what) { fail(std::string(what) + " at " + where); };
        if (g.discard_count < 0 || g.discard_count > 24) fail_at("pile beyond 24");
        std::array<int, kCards + 1> places{};
        for (int i = 1; i <= 24; ++i) {
            const int32_t c = g.discard_pile(i);
            if (i > g.discard_count) {
                if (c != 0) fail_at("pile above its count");
            } else if (c < 1 || c > kCards) {
                fail_at("pile entry");
            } else {
                ++places[c];
            }
        }
        const int32_t claimed = claimed_card(g);
        for (int p = 1; p <= kPlayers; ++p) {
            if (g.hand_count(p) < 0 || g.hand_count(p) > 7) fail_at("hand_count");
            for (int s = 1; s <= kSlots; ++s) {
                const int32_t c = g.hand(p, s);
                if (c < 0 || c > kCards) fail_at("hand slot");
                if (c > 0 && !(p == g.turn && s == kSlots && c == claimed)) ++places[c];
            }
        }
        for (int c = 1; c <= kCards; ++c) {
            if (dp.card_enabled(c)) {
                bool mine = false;
                for (int s = 1; s <= kSlots; ++s) mine = mine || g.hand(1, s) == c;
                if (!mine) fail_at("a card not in the person's hand is clickable");
            }
        }
        if (!t.dealt || t.dealing) {
            // The table is being laid out afresh: no card in two places is all that holds.
            for (int c = 1; c <= kCards; ++c) {
                if (places[c] > 1) fail_at("card in two places");
            }
            return;
        }
        int stock = 0;
        for (int c = 1; c <= kCards; ++c) {
            const bool free = g.used_card(c) == 0;
            stock += free;
            const int n = places[c] + free + t.on_table[c];
            if (n > 1 || (n == 0 && !t.out[c])) {
                fail(std::string(n > 1 ? "card in two places" : "card in no place") + " at " +
                     where + ": " + describe(t, c));
            }
        }
        if (stock != g.stock_left) fail_at("stock_left does not count the stock");
        if (g.game_over == 0 && dp.start_enabled) fail_at("ゲーム開始 enabled during a game");
        if (g.turn != 1 && !nothing_enabled(dp)) fail_at("clickable outside the person's turn");
        if (g.turn < 0 || g.turn > kPlayers) fail_at("turn");  // 0 before the first turn
        for (int p = 1; p <= kPlayers; ++p) {
            int n = 0;
            for (int s = 1; s <= kSlots; ++s) {
                const int32_t c = g.hand(p, s);
                n += c != 0 && !(p == g.turn && s == kSlots && c == claimed);
            }
            const int hc = g.hand_count(p);
            const bool ok = n == hc || (n == hc + 1 && p == g.turn) || (n == 0 && p == t.out_seat);
            if (!ok) fail_at("cards held disagree with hand_count");
        }
    }

    // Pictures and buttons are all disabled while the others play.
    static bool nothing_enabled(const TableDisplay& dp) {
        for (bool b : dp.cmd_enabled) {
            if (b) return false;
        }
        for (int c = 1; c <= kCards; ++c) {
            if (dp.card_enabled(c)) return false;
        }
        return true;
    }

    // Where card c is, for a failure message.
    static std::string describe(const Table& t, int32_t c) {
        const GameState& g = t.engine.state();
        [[maybe_unused]] const TableDisplay& dp = t.engine.display();
        [[maybe_unused]] const Selection& sl = t.engine.selection();
        std::string d = "card " + std::to_string(c) + (g.used_card(c) == 0 ? " stock" : "");
        if (t.on_table[c]) d += " table";
        for (int p = 1; p <= kPlayers; ++p) {
            for (int s = 1; s <= kSlots; ++s) {
                if (g.hand(p, s) == c)
                    d += " hand(" + std::to_string(p) + "," + std::to_string(s) + ")";
            }
        }
        for (int i = 1; i <= g.discard_count && i <= 24; ++i) {
            if (g.discard_pile(i) == c) d += " pile(" + std::to_string(i) + ")";
        }
        d += "; turn " + std::to_string(g.turn) + ", select_mode " + std::to_string(g.select_mode) +
             ", last_discard " + std::to_string(g.last_discard);
        return d;
    }

    // Between the engine's runs: the person can act whenever a game runs, and nothing is
    // clickable when none does.
    void idle_checks(Table& t) {
        const GameState& g = t.engine.state();
        [[maybe_unused]] const TableDisplay& dp = t.engine.display();
        [[maybe_unused]] const Selection& sl = t.engine.selection();
        if (t.checker.failures > 0) fail("invariant: " + t.checker.first_failure);
        expect(!t.engine.busy() && !t.engine.gone(), "idle");
        const bool any = !nothing_enabled(dp);
        if (dp.start_enabled) {
            expect(!any, "play controls enabled with no game running");
            if (t.dealt) audit(t, "idle after the match");
            return;
        }
        expect(t.dealt, "no game dealt but ゲーム開始 disabled");
        audit(t, "the person's turn");
        expect(g.turn == 1 && g.game_over == 0, "idle outside the person's turn");
        int selected = 0;
        for (int s = 1; s <= kSlots; ++s) {
            if (!sl.selected(s)) continue;
            ++selected;
            expect(g.hand(1, s) != 0 && dp.card_enabled(g.hand(1, s)), "a selected card");
        }
        expect(selected == sl.selected_count, "selected_count");
        expect(any, "the person cannot act");
        if (g.select_mode == 1 || g.select_mode == 2) {
            // Some two cards must make the call, since the choice cannot be abandoned.
            bool possible = false;
            for (int i = 1; i <= 7 && !possible; ++i) {
                for (int j = i + 1; j <= 7 && !possible; ++j) {
                    if (g.hand(1, i) == 0 || g.hand(1, j) == 0) continue;
                    const int32_t a = g.hand(1, i), b = g.hand(1, j), d = g.last_discard;
                    possible = g.select_mode == 1 ? is_pon(a, b, d) : is_chi(a, b, d);
                }
            }
            expect(possible, "no two cards make the call the person must make");
        }
    }

    void check_results(Table& t) {
        const GameState& g = t.engine.state();
        [[maybe_unused]] const TableDisplay& dp = t.engine.display();
        [[maybe_unused]] const Selection& sl = t.engine.selection();
        expect(g.game_over == 1, "results before the game is over");
        const int n = pd_.game_no;
        expect(n >= 1 && n <= 10, "game number of the results");
        for (int p = 1; p <= kPlayers; ++p) {
            int rank = 1;
            for (int q = 1; q <= kPlayers; ++q) rank += pd_.total_score(q) < pd_.total_score(p);
            expect(pd_.match_rank(p) == rank, "match_rank");
            if (n >= 1 && n <= 10) {
                const std::string* col = pd_.results_cell[p - 1];
                expect(col[n - 1] == std::to_string(pd_.game_score(p)) &&
                           col[10] == std::to_string(pd_.total_score(p)) &&
                           col[11] == std::to_string(rank),
                       "results cells");
            }
        }
    }

    // The ranking just written is the ranking in memory, all of it.
    void check_ranking_written(Table& t) {
        int rows = 0;
        for (const Written& w : t.writes) {
            if (w.section == "HiScore") {
                expect((w.key == "Player" && w.value == pd_.ranking.high_name) ||
                           (w.key == "Score" && w.value == std::to_string(pd_.ranking.high_score)),
                       "high score written");
                continue;
            }
            int j = 0;
            for (int k = 1; k <= 10; ++k) {
                if (w.section == "Lank" + std::to_string(k)) j = k;
            }
            expect(j != 0, "ranking section");
            if (j == 0) continue;
            ++rows;
            const std::string want = w.key == "Name"   ? pd_.ranking.name(j)
                                     : w.key == "Ten"  ? std::to_string(pd_.ranking.total(j))
                                     : w.key == "Date" ? pd_.ranking.date(j)
                                     : w.key == "Time" ? pd_.ranking.time(j)
                                                       : "?";
            expect(w.value == want, "ranking written as held");
        }
        expect(rows == 40, "the whole ranking written");
        t.writes.clear();
    }

    ProgramData pd_;
    ByteSource src_;
    ByteRandom random_;
    FixedClock clock_;
    bool abort_;
    bool play_out_match_ = false;
    bool autoplay_ = false;
    bool ran_out_ = false;
    int games_at_end_ = 0;
    int matches_at_end_ = 0;
    int countdown_ = 1;
    int games_base_ = 0;
    int matches_base_ = 0;
    PlayStats st_;
    std::unique_ptr<Table> table_;
};

inline FuzzPlay::Table::Table(FuzzPlay& f)
    : fp(f),
      view(std::make_unique<TableView>(f)),
      engine(f.pd_, *view, f.random_, f.clock_),
      checker(engine) {
    view->t = this;
    engine.set_observer(&checker);
    engine.set_profile_writer([this](const std::string& s, const std::string& k,
                                     const std::string& v, const std::string&) {
        writes.push_back({s, k, v});
        return true;
    });
}

inline PlayResult play_bytes(const uint8_t* data, std::size_t size, bool abort_on_failure) {
    return FuzzPlay(data, size, abort_on_failure).run();
}

}  // namespace kavalo::fuzz
