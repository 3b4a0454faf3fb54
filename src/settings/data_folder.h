#pragma once
// Where the game keeps the files of its player. The settings file and anything else the game
// saves for the player (a saved match, history, preferences) go into data_folder(); nothing
// else decides between the program folder and the player's own folder.

#include <string>

namespace kavalo {

// The program folder's help/ when the program may write there: help/ or the program folder is
// writable (a missing help/ is made on first use) and the program folder is not under /usr,
// which is read-only at run time whoever runs the program. Otherwise
// the player's folder: $XDG_DATA_HOME/kavalo when XDG_DATA_HOME is an absolute path, else
// ~/.local/share/kavalo (HOME, or the account's home folder). Only answers; makes nothing.
// No trailing '/'.
std::string data_folder(const std::string& program_dir);

// Makes `dir` and its missing parents (new folders private to the player, mode 0700). An
// existing folder is left as it is. False with errno set when it could not be made.
bool make_data_folder(const std::string& dir);

}  // namespace kavalo
