#pragma once
// Program-wide data: the members at the table, scores of the match, the high score and the
// ranking, and the in-memory copy of the settings file. Lives for the whole run.

#include <cstdint>
#include <string>

#include "model/one_based.h"

namespace kavalo {

struct ProgramData {
    // Members in seat order (1 = the person)
    Arr<std::string, 4> member_name;
    Arr<int16_t, 4> member_sex;
    Arr<int16_t, 4> member_no;

    // Dialogue lines and sounds
    Arr<std::string, 9> kotoba;   // female set
    Arr<std::string, 9> kotoba2;  // male set
    Arr<std::string, 7> oto;      // full paths of the music and sound files

    // Scores of the match
    Arr<int32_t, 4> game_score;
    Arr<int32_t, 4> total_score;
    Arr<int32_t, 4> match_rank;
    int32_t game_no = 0;

    // High score and ranking
    int16_t hi_score = 10000;
    std::string hi_name = "???";
    Arr<std::string, 10> lank_name;
    Arr<int32_t, 10> lank_ten;
    Arr<std::string, 10> lank_date;
    Arr<std::string, 10> lank_time;
    int32_t lank_in = 0;
    int32_t lank_player = 0;

    // In-memory settings (material sets)
    std::string program_dir;  // folder of the executable, no trailing '/'
    std::string ini_path;
    int32_t ninzu = 4;
    Arr<std::string, 20> sanka_name;
    Arr2<std::string, 20, 4> sanka_gazo;
    Arr<int16_t, 20> sanka_sex;
    int32_t load_state = 0;

    // Results window cells: lblten1..lblten4 rows 0-11 (text as shown; empty = cleared)
    std::string results_cell[4][12];
};

}  // namespace kavalo
