#pragma once
// The record of a game: everything needed to play it again exactly. A game is fixed by where it
// starts (members, game number, totals and streak at its start), the cards dealt and drawn, and
// every decision of every seat in order. The cards are kept rather than the random source's
// state: the program's source reseeds from the clock at each draw, so a state would not tell
// them. Two forms: a compact binary one (zlib), kept in the history database, and a JSON
// document for sharing (docs/record-format.md).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/move.h"

namespace kavalo {

struct SeatMove {
    int32_t seat = 0;  // 1-4
    Move move;
    bool operator==(const SeatMove&) const = default;
};

struct RecordedGame {
    int32_t match = 1;        // the match's number in the run that played it, from 1
    int32_t game = 1;         // 1-10
    int32_t person_seat = 0;  // the seat the person played, 0 for none
    std::array<std::string, 4> members;
    std::array<int32_t, 4> member_no{};
    std::array<int32_t, 4> member_sex{};
    // At the game's start: the totals, the last game's winner (the next first player) and the
    // streak.
    std::array<int32_t, 4> totals{};
    int32_t winner = 0;
    int32_t streak_player = 0;
    int32_t streak_count = 0;
    int32_t first = 1;  // the seat of the first turn
    std::array<std::array<int32_t, 7>, 4> deal{};
    std::vector<int32_t> draws;  // the cards drawn from the stock, in order
    std::vector<SeatMove> moves;
    // Scored to its end (false: the game in play at a quiet point).
    bool finished = false;
    // Once finished: the game's charges and the totals after its streak step.
    std::array<int32_t, 4> scores{};
    std::array<int32_t, 4> totals_after{};

    bool operator==(const RecordedGame&) const = default;
};

// The version of both forms; a reader refuses a newer one.
constexpr int kRecordVersion = 1;

// Whether the values can be a game at all (seats, cards, slots in range, the deal of distinct
// cards, the first seat by the winner); reason says what is wrong.
bool plausible(const RecordedGame& game, std::string& reason);
// The same for one move: a kind that exists, 0-4 slots of 1-8 (the rest 0), onto a card or
// none, a claim only by a call.
bool plausible(const Move& move, std::string& reason);

// Binary form: a magic, the version, then zlib of the fields.
std::string encode_binary(const RecordedGame& game);
bool decode_binary(std::string_view bytes, RecordedGame& out, std::string& reason);

// The JSON document of games (a match, one game, or the games of several matches).
std::string encode_json(const std::vector<RecordedGame>& games);
// Refuses, with the reason in plain words, anything but a whole document of this format and
// a version up to kRecordVersion whose games are plausible.
bool decode_json(std::string_view text, std::vector<RecordedGame>& out, std::string& reason);

// Reads and writes a record file (the JSON document); reason says why it failed.
bool read_record_file(const std::string& path, std::vector<RecordedGame>& out, std::string& reason);
bool write_record_file(const std::string& path, const std::vector<RecordedGame>& games,
                       std::string& reason);

}  // namespace kavalo
