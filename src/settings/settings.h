#pragma once
// The settings file help/Kavalo.ini beside the program: INI form, Shift-JIS (CP932) on disk,
// UTF-8 in memory. Every write goes to the file at once and atomically.

#include <array>
#include <string>
#include <vector>

#include "engine/program_data.h"

namespace kavalo {

// --- profile layer (our stand-in for the Windows profile functions)
// Reads section/key (names matched without regard to case, first duplicate wins), value
// trimmed and cut to buffer_size - 1 CP932 bytes (never inside a double-byte character).
// Returns the number of bytes stored in `out` (CP932 bytes); 0 for no file, no key, empty.
// A file that begins with a UTF-8 byte order mark is read (and written) as UTF-8 instead.
int get_profile_string(const std::string& section, const std::string& key, std::string& out,
                       int buffer_size, const std::string& path);
// Creates file, section and key as needed and replaces only that value, leaving every other
// line as it was. Written to a new file beside the old one and renamed over it.
bool write_profile_string(const std::string& section, const std::string& key,
                          const std::string& value, const std::string& path);

// Several keys written in order with the result of writing them one by one, in a single atomic
// replacement of the file. False when the file could not be read or replaced (it is unchanged).
struct ProfileEntry {
    std::string section;
    std::string key;
    std::string value;
};
bool write_profile_strings(const std::vector<ProfileEntry>& entries, const std::string& path);

// Test hook: called with the finished temporary file just before it is renamed over the settings
// file; answering false abandons the write. nullptr removes it.
using WriteFaultHook = bool (*)(const std::string& temp_path);
void set_write_fault_hook(WriteFaultHook hook);

// --- the settings
enum class LoadResult { Ok, Error };
// The settings-file error; the caller shows it (exclamation, OK) and ends the program.
extern const char* const kSettingsErrorTitle;  // "初期値ファイルエラー"
extern const char* const kSettingsErrorText;   // its two lines, CR LF between

// Reads the whole file into pd (ini_path is rebuilt from pd.program_dir). A missing file or
// an empty "HiScore"/"Score" writes the defaults and reads again.
LoadResult load_settings(ProgramData& pd);
LoadResult write_default_settings(ProgramData& pd);

// Writers of other windows, each one atomic write of its keys in the order given.
bool write_hi_score_file(const ProgramData& pd);  // "HiScore": "Player" = hi_name, "Score"
bool write_ranking_file(const ProgramData& pd);   // "Lank1"-"Lank10": "Name", "Ten", "Date", "Time"
bool clear_ranking_file(const ProgramData& pd);   // the ranking clear: "???", "10000", rows empty
bool reset_materials_file(const ProgramData& pd);  // the materials reset: "Ninzu", sets, sounds

// Folder of the running executable (no trailing '/'), and the settings file path under it.
std::string program_folder();
std::string settings_path(const std::string& program_dir);

// The default material set names and both default line sets (female "Kotoba", male "Kotoba2").
extern const std::array<const char*, 4> kDefaultSetNames;
extern const std::array<const char*, 9> kDefaultFemaleLines;
extern const std::array<const char*, 9> kDefaultMaleLines;

int ansi_byte_length(const std::string& utf8);
std::string break_after_period(const std::string& utf8);

}  // namespace kavalo
