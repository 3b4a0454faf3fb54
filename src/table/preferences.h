#pragma once
// The player's own choices that are not part of the settings file: the pace of the table, the
// voice and jingle switches and the computer players' strength. Kept per user in the user's
// config folder ($XDG_CONFIG_HOME/kavalo/kavalo.ini), an INI file read and written by the
// settings file's profile layer (the keys QSettings wrote before); a missing or unreadable value
// is its default, which is the game as it always was.

#include <QString>

#include "engine/strengths.h"   // Strength: 強さ of the computer players
#include "settings/settings.h"  // SaveResult

namespace kavalo {

// ゲーム速度: 標準 = the timings of model/timings.h; 速い = every pause and card motion at half;
// 最速 = no pauses and no motion, only speeches, for 0.5 s.
enum class GameSpeed { Standard, Fast, Fastest };

struct Preferences {
    GameSpeed speed = GameSpeed::Standard;
    bool voices = true;   // the characters' spoken sounds (the wave files, 音声 6 and 7)
    bool jingles = true;  // the end-of-game and end-of-match tunes (音声 2-5)
    Strength strength = Strength::Normal;
};

// The preferences file: kavalo/kavalo.ini under QStandardPaths' config location.
QString preferences_path();
// Only a regular file of a bounded size is read, as the settings file is: anything else there
// (a FIFO would block the open for good, a device would never end) gives the defaults.
Preferences load_preferences();
// The file and the reason when it could not be written. A file that is not a regular file of a
// bounded size is not written over.
SaveResult save_preferences(const Preferences& prefs);

// --- where the table window was: its place and size when not maximised, and whether it was
// maximised; kept in the same file (section "window": x, y, width, height, maximised), apart
// from the choices above.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximised = false;
    bool known() const { return width > 0 && height > 0; }
};
WindowPlace load_window_place();
SaveResult save_window_place(const WindowPlace& place);

// --- the pace, applied by the table window to what the engine asks for

// A pause of the table (before a turn, the hands shown, the end-of-game music ...).
int paced_pause_ms(GameSpeed speed, int ms);
// A speech window's time.
int paced_speech_ms(GameSpeed speed, int ms);
// How far a travelling card moves per step (kMotionStepPx at 標準); 0 = it goes at once.
int paced_motion_step_px(GameSpeed speed);

}  // namespace kavalo
