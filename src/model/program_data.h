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
    // Folder of the program's own files that it only reads (gazou/, sound/, translations/);
    // empty: the program folder (settings/settings.h, materials_folder)
    std::string materials_dir;
    // Folder of the settings file (settings/data_folder.h); empty: the program folder's help/
    std::string data_dir;
    std::string ini_path;
    int32_t ninzu = 4;
    Arr<std::string, 20> sanka_name;
    Arr2<std::string, 20, 4> sanka_gazo;
    Arr<int16_t, 20> sanka_sex;
    LoadState load_state = LoadState::MustRead;

    // Results window cells: lblten1..lblten4 rows 0-11 (text as shown; empty = cleared)
    std::string results_cell[4][12];
};

}  // namespace kavalo
