#pragma once
// A table in a chosen position: a scripted view that answers message boxes from a list and can
// report the table gone at its N-th event-running call, a listener that writes the events as
// short text, and a probe that runs single procedures of the engine.

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/cards.h"
#include "engine/engine.h"
#include "model/cards.h"
#include "sim/simulator.h"

namespace kavalo {

using test::C;

class EngineProbe {
  public:
    static void start_game(Engine& e) { e.start_game(); }
    static void play_turns(Engine& e) { e.play_turns(); }
    static void play_one_turn(Engine& e) { e.play_one_turn(); }
    static void draw_from_stock(Engine& e) { e.draw_from_stock(); }
    static void meld_phase(Engine& e) { e.meld_phase(); }
    static void own_discard(Engine& e) { e.own_discard(); }
    static void discard_from_hand(Engine& e, int cd, int slot) { e.discard_from_hand(cd, slot); }
    static void charge_losers(Engine& e) { e.charge_losers(); }
    static void apply_streak(Engine& e) { e.apply_streak(); }
    static void results_activate(Engine& e) { e.results_activate(); }
    static void record_match_result(Engine& e) { e.record_match_result(); }
    static void end_match(Engine& e) { e.end_match(); }
    static CutInScreen cutin_winner(Engine& e) { return e.cutin_winner(); }
    static CutInScreen cutin_person_won(Engine& e) { return e.cutin_person_won(); }
    static CutInScreen cutin_person_lost(Engine& e) { return e.cutin_person_lost(); }
    static bool next_game(Engine& e) { return e.next_game_; }
};

class ScriptedView : public View {
  public:
    const GameState* g = nullptr;
    const ProgramData* pd = nullptr;
    std::deque<Answer> answers;  // message boxes, in order; when empty: OK, or default_yes_no
    Answer default_yes_no = Answer::Yes;
    std::vector<std::string> messages;     // title + ": " + text
    std::vector<std::string> speeches;     // the text of each show_speech
    std::vector<TableLabels> labels;       // each full refresh of the labels
    std::vector<std::string> banners;      // each banner-only refresh
    std::vector<std::string> high_scores;  // name + " " + score at each high score refresh
    std::vector<CutInScreen> cutins;
    int results_shown = 0;
    int restores = 0;  // restore_table calls
    int rankings_shown = 0;
    int throw_at = 0;  // the table goes away at this event-running call (0 = never)
    int yields = 0;
    bool thrown = false;
    int calls_after_throw = 0;
    const TableDisplay* d = nullptr;
    const Selection* sel = nullptr;
    GameState state_at_throw;
    TableDisplay display_at_throw;
    Selection selection_at_throw;
    ProgramData data_at_throw;
    std::function<void()> on_yield;  // window events arriving while the engine waits

    void pause(int) override { yield(); }
    void let_events_run() override { yield(); }
    Answer message(const std::string& text, const std::string& title, Buttons buttons,
                   Icon) override {
        touch();
        messages.push_back(title + ": " + text);
        yield();
        if (!answers.empty()) {
            const Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::YesNo ? default_yes_no : Answer::Ok;
    }
    void reset_table(int) override { touch(); }
    void restore_table() override {
        touch();
        ++restores;
    }
    void labels_changed(const TableLabels& l) override {
        touch();
        labels.push_back(l);
    }
    void high_score_changed(const std::string& name, int score) override {
        touch();
        high_scores.push_back(name + " " + std::to_string(score));
    }
    void banner_changed(const std::string& text) override {
        touch();
        banners.push_back(text);
    }
    void controls_changed(const Controls&) override { touch(); }
    void card_raised(int, bool) override { touch(); }
    void arrange(int) override { touch(); }
    void deal_card(int, int, int) override { yield(); }
    void draw_card(int, int) override { yield(); }
    void discard_card(int, int, int) override { yield(); }
    void pile_changed() override { touch(); }
    void move_to_table(int, int, int, int) override { yield(); }
    void tietoi_claim(int, int) override { yield(); }
    void open_winner_hand(int) override { touch(); }
    void open_hands(int) override { touch(); }
    void stock_refill(bool) override { touch(); }
    void speech(int, const std::string& text, int) override {
        touch();
        speeches.push_back(text);
    }
    void show_results() override {
        ++results_shown;
        yield();
    }
    void show_ranking() override {
        ++rankings_shown;
        yield();
    }
    void show_cutin(const CutInScreen& c) override {
        cutins.push_back(c);
        yield();
    }
    void midi_file(const std::string&) override { touch(); }
    void midi_play() override { touch(); }
    void midi_stop() override { touch(); }
    void midi_play_loop2() override { touch(); }
    void play_wave(const std::string&, int) override { touch(); }

  private:
    void touch() {
        if (thrown) ++calls_after_throw;
    }
    void yield() {
        touch();
        ++yields;
        if (on_yield) on_yield();
        if (throw_at != 0 && yields == throw_at) {
            thrown = true;
            if (g) state_at_throw = *g;
            if (d) display_at_throw = *d;
            if (sel) selection_at_throw = *sel;
            if (pd) data_at_throw = *pd;
            throw TableGone{};
        }
    }
};

// The events of play as short text: "deal g1 first3", "call 2 pon 5", "meld 2 k2 5,18,31",
// "draw 3 40", "discard 3 40", "tietoi 2 40", "refill 23", "end g3", "end g4 drawn".
class EventLog : public GameObserver {
  public:
    std::vector<std::string> ev;

    void on_deal(int game, int first) override {
        ev.push_back("deal g" + std::to_string(game) + " first" + std::to_string(first));
    }
    void on_call(int p, CallKind kind, int card) override {
        static const char* const k[] = {"tietoi", "kan", "pon", "chi"};
        ev.push_back("call " + std::to_string(p) + " " + k[static_cast<int>(kind)] + " " +
                     std::to_string(card));
    }
    void on_draw(int p, int card, int) override {
        ev.push_back("draw " + std::to_string(p) + " " + std::to_string(card));
    }
    void on_refill(int left) override { ev.push_back("refill " + std::to_string(left)); }
    void on_tietoi(int p, int card) override {
        ev.push_back("tietoi " + std::to_string(p) + " " + std::to_string(card));
    }
    void on_meld(int p, int kind, const int32_t* cards, int n) override {
        std::string s = "meld " + std::to_string(p) + " k" + std::to_string(kind) + " ";
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(cards[i]);
        ev.push_back(s);
    }
    void on_discard(int p, int card) override {
        ev.push_back("discard " + std::to_string(p) + " " + std::to_string(card));
    }
    void on_game_end(int game, bool drawn) override {
        ev.push_back("end g" + std::to_string(game) + (drawn ? " drawn" : ""));
    }
};

// The match kept in memory: the file's bytes of the last save, emptied by remove().
class MemoryStore : public MatchStore {
  public:
    std::string last;
    int saves = 0;
    int removes = 0;
    bool save(const SavedMatch& m) override {
        last = encode_saved_match(m);
        ++saves;
        return true;
    }
    void remove() override {
        last.clear();
        ++removes;
    }
};

struct ProfileWrite {
    std::string section, key, value;
};

// One table with its engine, in the middle of a game of the first match.
struct Table {
    ProgramData pd;
    ScriptedView view;
    SeededRandom rnd{7};
    FixedClock clock;
    Engine e{pd, view, rnd, clock};
    GameState& g = e.state();
    TableDisplay& d = e.display();
    Selection& sel = e.selection();
    EventLog log;
    std::vector<ProfileWrite> writes;

    Table() {
        default_sim_data(pd);
        pd.ini_path = "/nonexistent/Kavalo.ini";
        view.g = &e.state();
        view.d = &e.display();
        view.sel = &e.selection();
        view.pd = &pd;
        e.set_observer(&log);
        e.set_profile_writer([this](const std::string& s, const std::string& k,
                                    const std::string& v, const std::string&) {
            writes.push_back({s, k, v});
            return true;
        });
        pd.game_no = 1;
        g.hand_count.fill(7);
        g.stock_left = 24;
    }

    // Slots 1.. of player p; hand_count = the number of cards given (slot 8 stays empty).
    void hand(int p, std::initializer_list<int> cards) {
        int s = 1;
        for (int s2 = 1; s2 <= kSlots; ++s2) g.hand(p, s2) = 0;
        for (int c : cards) {
            g.hand(p, s++) = c;
            g.used_card(c) = -1;
        }
        g.hand_count(p) = static_cast<int32_t>(cards.size());
    }
    // The turn card of player p (slot 8); hand_count unchanged.
    void turn_card(int p, int c) {
        g.hand(p, 8) = c;
        g.used_card(c) = -1;
    }
    // Player p has just discarded c: it tops the pile and is offered at the next play_one_turn.
    void discarded(int p, int c) {
        g.used_card(c) = -1;
        g.discard_pile(++g.discard_count) = c;
        g.last_discard = c;
        g.turn = p;
    }
    void run_on_table(std::initializer_list<int> cards) {
        for (int c : cards) {
            g.run_card(c) = 1;
            g.used_card(c) = -1;
        }
    }
    void group_on_table(int rank) {
        for (int d = 1; d <= 8; ++d) {
            if (g.group_rank(d) == 0) {
                g.group_rank(d) = rank;
                return;
            }
        }
    }
    int held(int p) const {
        int n = 0;
        for (int s = 1; s <= kSlots; ++s) n += g.hand(p, s) != 0;
        return n;
    }
    bool enabled(Cmd c) const { return d.cmd_enabled[c]; }
    // The enabled buttons as letters in disable_commands order: T K P C 7 U(付ける) S(捨てる).
    std::string buttons() const {
        static const char kName[] = "TKPC7US";
        std::string s;
        for (int c = 0; c < kCmdCount; ++c) {
            if (d.cmd_enabled[c]) s += kName[c];
        }
        return s;
    }
};

}  // namespace kavalo
