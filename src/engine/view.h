#pragma once
// Everything the person sees or hears goes through this interface. The engine decides and
// passes what to show: texts, label values and what may be clicked. Only the hands and the
// discard pile are read from GameState, by the calls that move or place cards (passing whole
// hands with every motion would copy the state the view already has). A headless view does all
// of it instantly; the Qt table window is the real one.
//
// Re-entrancy: any call that lets window events run (pause, let_events_run, motions,
// modal windows) may learn that the table is going away (start over, exit, window closed).
// It then throws TableGone. The engine never catches it below its entry points, and once it
// is thrown the engine touches the table no more; the entry point returns
// EngineResult::TableGone and the caller carries out the pending command.

#include <array>
#include <cstdint>
#include <string>

#include "model/state.h"

namespace kavalo {

struct TableGone {};

enum class Buttons { Ok, YesNo, OkCancel, RetryCancel };
enum class Icon { None, Exclamation, Information };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// The three end-of-match screens.
enum class CutIn { Winner /*frmspl3*/, PersonWon /*frmSpl4*/, PersonLost /*frmspl2*/ };

struct CutInScreen {
    CutIn kind = CutIn::Winner;
    int speaker = 0;   // seat whose picture is shown, 0 = none found (stand-by picture)
    int picture = 1;   // picture 1-4 of the speaker's material set
    std::string text;  // the label's whole text, lines separated by CR LF
};

// What the labels of the table show at a full refresh.
struct TableLabels {
    std::array<int32_t, kPlayers> totals{};  // lblten(0-3), seats 1-4
    int32_t game = 0;                        // lblkai: game followed by "回戦"; 0 = left as is
    int32_t stock = 0;                       // lblzan2
    std::string banner;                      // lblinfo
    std::string hi_name;                     // lblhiname
    int32_t hi_score = 0;                    // lblscore
};

// What the person may use.
struct Controls {
    bool cmd[kCmdCount] = {};  // the seven command buttons
    Arr<bool, kCards> card;    // the face picture of card n may be clicked
    bool start_game = false;   // menu ゲーム開始
    bool bgm_on = false;       // menu ＢＧＭ演奏 checked: music on
};

class View {
  public:
    virtual ~View() = default;

    // --- time and events
    // Blocking pause: the window stays painted, the person's input waits until it ends.
    virtual void pause(int ms) = 0;
    // Let pending window events run (clicks, menu commands, timer, size changes).
    virtual void let_events_run() = 0;

    // --- message boxes; returns the button chosen
    virtual Answer message(const std::string& text, const std::string& title, Buttons buttons,
                           Icon icon) = 0;

    // --- table and labels
    // reset_for_game: every card picture back on the stock, discard pile below it, stock shown,
    // "残り" and the stock count shown, table rectangle recomputed.
    virtual void reset_table(int stock_count) = 0;
    // A resumed match: every picture placed at once from GameState, as the motions of the game
    // so far left them (hands, melds on the table, discard pile, stock); nothing moves.
    virtual void restore_table() = 0;
    // Every label written.
    virtual void labels_changed(const TableLabels& labels) = 0;
    // A new high score or a cleared ranking: lblhiname and lblscore only.
    virtual void high_score_changed(const std::string& name, int score) = 0;
    // Timer1: the streak banner (lblinfo) only.
    virtual void banner_changed(const std::string& text) = 0;
    // Buttons, hand pictures, menu items.
    virtual void controls_changed(const Controls& controls) = 0;
    // Whose turn it is: seat 1-4 from the start of its turn (or its call) on, 0 when no game
    // is being played. Only shown; the default view ignores it.
    virtual void turn_changed(int /*seat*/) {}
    // The person's card in hand was raised (selected) or lowered by 10 pixels.
    virtual void card_raised(int card_no, bool raised) = 0;

    // --- hand arrangement (SEIRETU-SEIRETU4): place seat p's pictures at once from
    // hand/hand_count. The engine has sorted the hand already.
    virtual void arrange(int seat) = 0;

    // --- card motion (move_picture with 30-pixel steps; lets events run between steps)
    // Deal: i-th card (1-7) of seat p flies from the stock to position q = i.
    virtual void deal_card(int seat, int i, int card_no) = 0;
    // draw_from_stock: the drawn card flies from the stock into slot 8 of the seat.
    virtual void draw_card(int seat, int card_no) = 0;
    // Discard the card in `slot` of `seat` onto the pile; the pile picture then shows card_no.
    virtual void discard_card(int seat, int slot, int card_no) = 0;
    // The pile picture shows discard_pile(discard_count), or is hidden when the pile is empty.
    virtual void pile_changed() = 0;
    // ZAHYO_IDO's motion: the card in slot `slot` of seat p goes to the table.
    // group > 0: same-rank group place `group` (1-8) with the card's suit;
    // group == 0: the run grid cell of the card; group == -1: a ninth-rank group with no place.
    virtual void move_to_table(int seat, int slot, int card_no, int group) = 0;
    // go_out_with_pairs on the last discard, first: the discard moves from the pile next to the
    // claimer's 7th card.
    virtual void tietoi_claim(int seat, int card_no) = 0;
    // go_out_with_pairs, then: a computer winner's hand (slots 1-8) shown face up.
    virtual void open_winner_hand(int seat) = 0;
    // show_hands: the listed seats' remaining cards shown face up; mask bit (1 << seat).
    virtual void open_hands(int seat_mask) = 0;
    // draw_from_stock, when the pile becomes the stock: pile pictures hidden, stock hidden; shown
    // again with stock_shown(true).
    virtual void stock_refill(bool stock_shown) = 0;

    // --- speech and windows
    // show_speech: text (lines separated by CR LF) shown beside seat speaker (other values:
    // centred, no picture) for ms.
    virtual void speech(int speaker, const std::string& text, int ms) = 0;
    // The results window, modal; the engine has filled ProgramData::results_cell and match_rank.
    virtual void show_results() = 0;
    // The ranking window (RankingWindow), modal.
    virtual void show_ranking() = 0;
    // frmspl3 / frmSpl4 / frmspl2, modal until clicked.
    virtual void show_cutin(const CutInScreen& screen) = 0;

    // --- music (MidiPlayer members) and wave sounds
    virtual void midi_file(const std::string& path) = 0;
    virtual void midi_play() = 0;
    virtual void midi_stop() = 0;
    virtual void midi_play_loop2() = 0;
    virtual void play_wave(const std::string& path, int mode) = 0;
};

}  // namespace kavalo
