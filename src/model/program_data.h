#pragma once
// Program-wide data: the members at the table, scores of the match, the high score and the
// ranking, and the in-memory copy of the settings file. Lives for the whole run.

#include <cstdint>
#include <string>

#include "model/one_based.h"

namespace kavalo {

// Whether the in-memory settings are current, and how far the start menu's picking has gone.
enum class LoadState : int32_t {
    MustRead = 0,         // read the settings file again before use (program start, after a
                          // match, a restart with new members, a materials reset, a change of
                          // the character sets)
    Read = 1,             // just read; the person has not been asked for their picture yet
    AskedForPicture = 2,  // the start menu has asked the person to click their own picture
    PictureChosen = 3,    // the person's own picture is chosen; the computers' come next
};

// The high score (HiScore) and the best ten match totals (Lank1-Lank10), best first, with
// the place the last match's result took.
struct RankingData {
    int16_t high_score = 10000;
    std::string high_name = "???";
    Arr<std::string, 10> name;
    Arr<int32_t, 10> total;  // Ten
    Arr<std::string, 10> date;
    Arr<std::string, 10> time;
    int32_t entered_place = 0;  // the row (1-10) the last match's winner took; 0: none
    int32_t entered_seat = 0;   // that winner's seat
    bool operator==(const RankingData&) const = default;
};

// The material sets, one a character (Sanka1-Sanka20), of which `count` are in use (Ninzu).
struct Characters {
    int32_t count = 4;
    Arr<std::string, 20> name;
    Arr2<std::string, 20, 4> picture;  // Gazo1-Gazo4
    Arr<int16_t, 20> sex;
    bool operator==(const Characters&) const = default;
};

// The dialogue lines (Serifu): Kotoba1-9 for female characters, Kotoba21-29 for male ones.
struct Lines {
    Arr<std::string, 9> female;
    Arr<std::string, 9> male;
    bool operator==(const Lines&) const = default;
};

// The music and sound files (Saundo: Oto1-Oto7), full paths.
struct Sounds {
    Arr<std::string, 7> file;
    bool operator==(const Sounds&) const = default;
};

struct ProgramData {
    // Members in seat order (1 = the person)
    Arr<std::string, 4> member_name;
    Arr<int16_t, 4> member_sex;
    Arr<int16_t, 4> member_no;

    Lines lines;
    Sounds sounds;

    // Scores of the match
    Arr<int32_t, 4> game_score;
    Arr<int32_t, 4> total_score;
    Arr<int32_t, 4> match_rank;
    int32_t game_no = 0;

    RankingData ranking;

    // In-memory settings (material sets)
    std::string program_dir;  // folder of the executable, no trailing '/'
    // Folder of the settings file (settings/data_folder.h); empty: the program folder's help/
    std::string data_dir;
    std::string ini_path;
    Characters characters;
    LoadState load_state = LoadState::MustRead;

    // Results window cells: lblten1..lblten4 rows 0-11 (text as shown; empty = cleared)
    std::string results_cell[4][12];
};

}  // namespace kavalo
