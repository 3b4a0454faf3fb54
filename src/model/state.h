#pragma once
// The game state of one table: hands, stock, discard pile, melds, turn, streak. One instance lives
// as long as the table window.

#include <cstdint>
#include <string>

#include "model/one_based.h"

namespace kavalo {

constexpr int kPlayers = 4;
constexpr int kSlots = 8;   // slot 8 holds the turn card
constexpr int kCards = 52;  // card 0 = no card

// The seven command buttons of the person, in CMDCLS order.
enum Cmd : int { kCmdTietoi = 0, kCmdKan, kCmdPon, kCmdTie, kCmd7, kCmdTuke, kCmdSute, kCmdCount };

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

    // The person's selection
    Arr<int32_t, kSlots> selected;
    int32_t selected_count = 0;
    int32_t select_mode = 0;

    // Streak and display
    int32_t streak_player = 0;
    int32_t streak_count = 0;
    int32_t banner_phase = 0;
    bool bgm_on = false;
    bool bgm_loop = false;
    std::string bgm_file;

    // What the person may click: the command buttons, the hand pictures, the start menu item.
    bool cmd_enabled[kCmdCount] = {};
    Arr<bool, kCards> card_enabled;  // face picture of card n may be clicked
    bool kaisi_enabled = true;
    std::string banner_text;  // lblinfo

    // What the labels show, set when the game refreshes them: the totals keep their value
    // until the next game's start (a streak bonus shows there first), lblkai keeps the last
    // game after the match, lblzan2 keeps 0 after a refill until the next draw.
    Arr<int32_t, kPlayers> total_label;  // lblten(0-3)
    int32_t game_label = 0;              // lblkai: game_label followed by "回戦"; 0 = none yet
    int32_t stock_label = 0;             // lblzan2
};

}  // namespace kavalo
