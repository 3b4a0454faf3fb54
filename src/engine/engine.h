#pragma once
// The rules engine of one table: the match and game flow, calls, the person's commands and the
// scoring. Talks to the screen only through View; the choices of each seat come from its Player.
//
// Entry points (called by the view's event handlers) return TableGone when the view reported
// during the call that the table is going away; the caller then carries out its pending
// command. Nothing in the engine may be used after that except destruction.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/observer.h"
#include "engine/player.h"
#include "engine/random.h"
#include "engine/saved_match.h"
#include "engine/view.h"
#include "model/program_data.h"
#include "model/state.h"
#include "settings/settings.h"

namespace kavalo {

enum class EngineResult { Done, TableGone };

// Where Engine::play_out takes up the turn in progress (turn = its seat).
enum class TurnPoint {
    Offer,      // the offer of last_discard; turn = the seat after the discarder
    MeldPhase,  // the seat holds its turn card: its meld phase, then its discard
    Discard,    // its melds are made: its discard
};

// Writes one key of the settings file: section, key, value, file path.
using ResultStore =
    std::function<SaveResult(ProgramData&, const std::function<bool(ProgramData&)>& apply)>;
using ProfileWriter = std::function<bool(const std::string&, const std::string&, const std::string&,
                                         const std::string&)>;

class Engine {
  public:
    // The person plays seat 1 and the computer players' rules seats 2-4 until set_player or
    // set_person seat them otherwise.
    Engine(ProgramData& pd, View& view, RandomSource& random, Clock& clock);
    ~Engine();

    // The rules' state of the table.
    GameState& state() { return g_; }
    const GameState& state() const { return g_; }
    // What the view is told besides the table: buttons, labels, lit plate, music.
    TableDisplay& display() { return d_; }
    const TableDisplay& display() const { return d_; }
    // The person's selected cards.
    Selection& selection() { return sel_; }
    const Selection& selection() const { return sel_; }
    ProgramData& data() { return pd_; }
    const ProgramData& data() const { return pd_; }

    // The game-state part of the table window's load: match reset, winner and streak cleared,
    // music off, bgm_file = sounds.file(1) and given to the MIDI player. The settings (sounds)
    // must be loaded before.
    void table_load();

    // Menu "ゲーム開始": starts a game (and from inside it the rest of the match).
    EngineResult start_chosen();
    // Click on the face picture of card card_no in the person's hand. Like command() and
    // start_chosen(), ignored while busy() or when the picture (button, menu item) is disabled.
    EngineResult click_card(int card_no);
    // One of the seven command buttons.
    EngineResult command(Cmd cmd);
    // The person's seat makes `move` at its turn, as its clicks and a button would: it must be
    // one of legal_moves(seat) (the order of its cards aside); a selection gives way to it.
    // Ignored while busy() or when the move is not legal now.
    EngineResult apply(int seat, const Move& move);
    // Timer1, every second: streak banner and music restart.
    void timer_tick();
    // Menu "ＢＧＭ演奏": music on/off.
    void music_chosen();

    // True while an entry point is running (a computer turn, a motion, a pause, a modal window).
    bool busy() const { return depth_ > 0; }
    // True once an entry point has returned TableGone.
    bool gone() const { return gone_; }

    // Plays the game in progress to its end from `point` of the current turn, every seat by its
    // player, and scores it (game_score); totals, streak and results are left as they are. An
    // offer is taken up from first_call on (the calls before it were not made). For a
    // look-ahead on a table of its own whose state was set from what a seat can see: every
    // seat must play by itself.
    EngineResult play_out(TurnPoint point, CallKind first_call = CallKind::Tietoi);

    // The moves seat 1-4 may make now, from what it sees: at an offered call, the call's ways
    // and a pass; at its own turn, ﾁｰﾄｲﾂ when it is the only move, the ways of the call it
    // accepted while it picks the cards, or every meld, lay-off and discard; else none.
    std::vector<Move> legal_moves(int seat) const;

    // Replaces the player of seat 1-4, between turns. Any seat may be the person's (a player
    // that does not play by itself); the table window shows seat 1's hand, so the program
    // keeps the person there.
    void set_player(int seat, std::unique_ptr<Player> player);
    // The person plays `seat` (0: no seat, as in the simulator); a seat the person played
    // before goes to the computer players' rules.
    void set_person(int seat);
    // The first seat the person plays, 0 for none.
    int32_t person_seat() const;
    // The seat whose turn is a quiet point: the person's, else seat 1.
    int32_t home_seat() const {
        const int32_t p = person_seat();
        return p != 0 ? p : 1;
    }
    // Listener for the events of play (trace, checks); none by default.
    void set_observer(GameObserver* observer) { obs_ = observer; }
    // Where a match result is kept: by default the settings file (save_match_result), the
    // ranking re-read and merged under its lock. The store calls `apply` once, which enters the
    // result into the program data and answers whether the high score changed.
    void set_result_store(ResultStore store) { store_ = std::move(store); }
    // A store that hands each key of the result to `writer` (tests and the simulator, which
    // keep the ranking in memory); nullptr writes nothing.
    void set_profile_writer(ProfileWriter writer);

    // Where the match is kept at each quiet point: the home seat's turn waiting for its choices
    // (for the person, every return to the event loop in the turn) and each game's end once it is
    // scored. The end of the match removes it once its result is saved. nullptr (the default):
    // nowhere. Saving draws no random number and changes nothing in play.
    void set_match_store(MatchStore* store) { match_store_ = store; }
    // The match in play was stored at its last quiet point and can be resumed from there.
    bool match_saved() const { return match_saved_; }
    // The result of a finished match could not be saved and the person gave up: the match
    // stays stored at its end, so that the next start goes on from there and saves the result.
    // From then on this table stores no quiet point, which would replace it.
    bool result_unsaved() const { return result_unsaved_; }
    // The match as it stands, as a quiet point stores it.
    SavedMatch saved_match(SavedMatch::Point point) const;
    // Puts a saved match back and goes on from its quiet point: the members and scores, the
    // whole table through View::restore_table, labels and controls as they were. At the home
    // seat's turn the person's cards and buttons are live again as before (a seat that plays itself
    // finishes its turn and plays on); between games the next game starts, or after the tenth
    // the match ends. Only on a table where no game is running; false when the random
    // source refuses the saved state (nothing is changed then).
    EngineResult resume(const SavedMatch& match, bool* resumed = nullptr);
    // Menu "ヒント": on the person's turn, selects the card the computer players' discard rule
    // would throw, as its click would (the buttons that selection allows light up; any other
    // selection is clicked off first). Plays nothing.
    EngineResult hint();
    // The slot of that card, 0 when the person has no discard to choose now.
    int32_t hint_slot() const;
    // Matches started on this table, the one in play included.
    int match_count() const { return match_count_; }

  private:
    friend class EngineProbe;  // tests drive single procedures

    // Outcome of offering the last discard to the other seats (within play_one_turn).
    enum class Offer { None, Tietoi, Called, Select };

    template <class F>
    EngineResult enter(F&& body);
    void run_pending_games();
    // The seat's turns are played by its Player rather than by the person's clicks.
    bool plays_itself(int32_t p) const { return players_[p]->plays_itself(); }
    // What seat p sees now (during an offer, with the seat after the discarder).
    SeatView view_of(int32_t p) const { return SeatView(g_, p, offer_first_, pd_.game_no); }
    const std::string& line(int32_t p, int n) const;

    // Match and game flow (engine/game_flow.cpp)
    void start_game();
    // Resets the table and the game's counters for a new game; shows the labels.
    void reset_for_game();  // SHOKIKA
    // Runs turns until the person's turn or the game's end; at the end scores it.
    void play_turns();  // PLAY_GAME
    // One turn: the offer of the last discard, the draw, then the seat's meld phase and discard.
    void play_one_turn();  // BATLE
    // The turn after the offer: the draw (nobody called), or the caller's melds and discard.
    void after_offer(Offer offer);
    // The meld phase and discard of a seat that plays by itself, then its hand is arranged.
    void own_turn();
    // The draw into slot 8, and the refill of the stock from the pile when it runs out.
    void draw_from_stock();  // MEKURI
    void draw_random_free(int32_t& card, bool let_events);

    // Calls and melds (engine/calls.cpp)
    Offer offer_discard(CallKind from = CallKind::Tietoi);
    // The call found for seat p (its cards `found`, the claimed card in slot 8) offered to its
    // player: Called, Select (the person picks the cards), or None when declined.
    Offer offer_call(int32_t p, MoveKind kind, const MeldSlots& found);
    // Every way seat p can make the call `found` is the first of, as moves.
    std::vector<Move> call_ways(int32_t p, MoveKind kind, const MeldSlots& found) const;
    // Carries out a move checked before: the table changes on the seat's behalf here only.
    void make_move(int32_t p, const Move& move);
    // Lays a meld or lay-off on the table; a claiming meld takes the last discard (NAKI_RTN).
    void lay_meld(int32_t p, const Move& move);
    // The card that completes the pairs of a seat going out with ﾁｰﾄｲﾂ.
    enum class PairsCard { LastDiscard, Drawn };
    // Going out with pairs on the last discard (claimed from the pile) or the drawn card.
    void go_out_with_pairs(PairsCard card);  // TIETOI_AGARI
    // Moves the card in slot to the table, to its rank's group or its place in the run grid
    // (ZAHYO_IDO).
    void lay_card(int32_t p, bool group, int32_t slot, int32_t card);
    // The group place (1-8) of a rank, taking a free one; -1 when none is left (KAN_ZAHYO).
    int32_t group_place(int32_t rank);
    void pop_discard_pile();

    // A turn that plays itself, and the discard (engine/computer.cpp)
    void meld_phase();
    // The discard of a seat that plays by itself, as its player chooses (SUTERU_CHK).
    void own_discard();
    // Discards card from slot; then the game ends, is drawn, or the hand is closed up.
    void discard_from_hand(int32_t card, int32_t slot);  // SUTERU_RTN
    // Closes up the gaps in the hand of turn.
    void close_up_hand();  // UTUSU_RTN

    // The person's selection and commands (engine/commands.cpp)
    // Disables every command button.
    void disable_commands();  // CMDCLS
    // Makes the pictures of the hand of the seat whose turn it is clickable, or not (IMGACT).
    void enable_hand();
    void disable_hand();
    void select_card(int32_t card_no);
    // The move the person's selection makes with the command's button; a pass when it makes
    // none. Tuke: onto_run chooses between the two lay-offs.
    Move selection_move(Cmd cmd, bool onto_run = false) const;
    // Whether the person's seat may make the move now.
    bool persons_move_legal(const Move& move) const;
    void run_command(Cmd cmd);
    // Carries out the person's move at its turn and goes on as its buttons do: after a meld the
    // turn waits for the next click, after the discard or ﾁｰﾄｲﾂ the others play.
    void persons_move(const Move& move);
    void apply_for_person(const Move& move);

    // End of game, scoring and match result (engine/scoring.cpp)
    // The game is won by turn: the winner speaks, the hands are shown, the game is scored.
    void end_won_game();  // OWARI_RTN
    // Shows the remaining cards of seats 2-4 face up, the winner's only in a drawn game.
    void show_hands();  // CD_OPEN
    // The game's scores: every loser is charged its hand.
    void charge_losers();  // KEISAN
    // Counts the winner's streak and applies the streak bonuses.
    void apply_streak();  // RENSYO
    void results_activate();
    void clear_results();
    // The end of a match: the cut-in screens, the ranking, and whether to play again.
    void end_match();  // KEKKA
    // Enters the match's winner into the high score and ranking and saves them; false when the
    // save failed and the person gave up (the ranking is then shown as the file has it).
    bool record_match_result();  // SAITEN
    // The seat in first place that record_match_result enters (the lowest of tied seats), 0 for
    // none.
    int32_t match_winner() const;
    // Fixes the row the match's result will get in the ranking (result_entry_).
    void fix_result_entry();
    CutInScreen cutin_winner() const;
    CutInScreen cutin_person_won() const;
    CutInScreen cutin_person_lost() const;

    // Saving and resuming (engine/match_resume.cpp)
    void quiet_point(SavedMatch::Point point);
    void resume_at(const SavedMatch& match, bool* resumed);
    void give_hint();
    void match_over();
    // The result could not be saved: the match stays stored at its end (result_unsaved()).
    void keep_unsaved_result();
    // The rest of a turn of the home seat that plays itself, resumed at its quiet point.
    void finish_home_seats_turn();

    // Display helpers
    // Sorts the seat's hand and has the view place it.
    void arrange_hand(int32_t seat);  // SEIRETU
    // Shows text beside seat (other values: centred) for duration_ms.
    void show_speech(int32_t seat, const std::string& text, int32_t duration_ms);  // FRM_DSP
    // What the view shows, from the game state.
    TableLabels labels() const;
    Controls controls() const;
    void show_labels() { view_.labels_changed(labels()); }
    void show_controls() { view_.controls_changed(controls()); }
    // Lights the name plate of seat (0: none).
    void light(int32_t seat) {
        d_.lit_seat = seat;
        view_.turn_changed(seat);
    }

    ProgramData& pd_;
    View& view_;
    RandomSource& rnd_;
    Clock& clock_;
    GameState g_;
    TableDisplay d_;
    Selection sel_;
    int depth_ = 0;
    std::array<std::unique_ptr<Player>, kPlayers + 1> players_;  // [0] unused
    bool gone_ = false;
    bool next_game_ = false;  // the next game (or match) starts once the current chain unwinds
    bool game_drawn_ = false;
    int match_count_ = 0;
    GameObserver* obs_ = nullptr;
    ResultStore store_;
    MatchStore* match_store_ = nullptr;
    bool match_saved_ = false;
    bool result_unsaved_ = false;
    // From the end of the tenth game until record_match_result: the row the result gets in the
    // ranking, kept with the match. result_may_be_in_: the match was resumed with that row, which a
    // run killed after writing the ranking has entered already.
    std::optional<RankingRow> result_entry_;
    bool result_may_be_in_ = false;
    // During the offer of a discard: the seat after the discarder, where the search began.
    int32_t offer_first_ = 0;
    // While a seat is asked about a call: that seat and the moves it may answer with.
    int32_t offered_to_ = 0;
    std::vector<Move> offered_;
};

}  // namespace kavalo
