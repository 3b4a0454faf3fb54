#pragma once
// The state of one table: the rules' state (hands, stock, discard pile, melds, turn, streak),
// what the engine tells the view, and the person's selection. One instance lives
// as long as the table window.

#include <cstdint>
#include <string>

#include "model/one_based.h"

namespace kavalo {

constexpr int kPlayers = 4;
constexpr int kSlots = 8;   // slot 8 holds the turn card
constexpr int kCards = 52;  // card 0 = no card

// The seven command buttons of the person, in disable_commands order.
enum Cmd : int {
    kCmdTietoi = 0,
    kCmdKan,
    kCmdPon,
    kCmdChi,
    kCmd7,
    kCmdLayOff,
    kCmdDiscard,
    kCmdCount
};

// The rules' state of the table: everything a saved match must hold to go on.
struct GameState {
    // Hands
    Arr2<int32_t, kPlayers, kSlots> hand;
    Arr<int32_t, kPlayers> hand_count;

    // Stock and discard pile
    Arr<int16_t, kCards> used_card;  // True = -1
    int32_t stock_left = 0;
    int32_t stock_out_count = 0;
    Arr<int32_t, 24> discard_pile;
    int32_t discard_count = 0;
    int32_t last_discard = 0;

    // Table
    Arr<int32_t, 8> group_rank;
    Arr<int32_t, kCards> run_card;
    Arr<int32_t, kPlayers> has_meld;
    Arr<int32_t, kCards> laid_by;  // the seat that put card n on the table; 0 = not there

    // Turn and game
    int32_t turn = 0;
    int32_t winner = 0;
    int32_t game_over = 0;
    int32_t tietoi_win = 0;
    // The person's seat accepted a ﾎﾟﾝ (1) or ﾁｰ (2) on the last discard that it can make with
    // other cards: it picks the two cards next; 0 = no such call.
    int32_t select_mode = 0;

    // Streak
    int32_t streak_player = 0;
    int32_t streak_count = 0;
};

// What the engine tells the view besides the table: the buttons and pictures the person may
// click, the labels, the lit name plate and the music. The view shows it; nothing in the rules
// reads it.
struct TableDisplay {
    bool cmd_enabled[kCmdCount] = {};  // the seven command buttons
    Arr<bool, kCards> card_enabled;    // face picture of card n may be clicked
    bool start_enabled = true;         // the start menu item

    // The labels, set when the game refreshes them: the totals keep their value until the next
    // game's start (a streak bonus shows there first), lblkai keeps the last game after the
    // match, lblzan2 keeps 0 after a refill until the next draw.
    Arr<int32_t, kPlayers> total_label;  // lblten(0-3)
    int32_t game_label = 0;              // lblkai: game_label followed by "回戦"; 0 = none yet
    int32_t stock_label = 0;             // lblzan2
    std::string banner_text;             // lblinfo: the streak banner
    int32_t banner_phase = 0;            // the banner blinks: shown every other second
    int32_t lit_seat = 0;                // whose name plate is lit; 0 = none

    // Music: switched on by the person (ＢＧＭ演奏); the game music loops while it plays.
    bool bgm_on = false;
    bool bgm_loop = false;
    std::string bgm_file;
};

// The cards the person has selected in the hand (raised on the table): input in progress,
// neither rules nor display; a quiet point never falls while one is selected.
struct Selection {
    Arr<int32_t, kSlots> selected;  // 1 = that hand slot is selected
    int32_t selected_count = 0;
};

}  // namespace kavalo
