#pragma once
// The settings file help/Kavalo.ini beside the program: INI form, Shift-JIS (CP932) on disk,
// UTF-8 in memory. Every write goes to the file at once and atomically.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/program_data.h"

namespace kavalo {

// --- profile layer: one value of the INI file read or written at a time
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

// The file as the load sees it: read once (only a regular file of at most 1 MB), its text
// encoding recognised, every key indexed.
class ProfileDocument {
  public:
    enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable, Binary };
    ProfileDocument();
    ~ProfileDocument();
    ProfileDocument(ProfileDocument&&) noexcept;
    ProfileDocument& operator=(ProfileDocument&&) noexcept;

    Status read(const std::string& path);
    Status status() const;
    const std::string& error_reason() const;  // for every status but Ok and Missing
    int error_number() const;                 // the system's error number with Unreadable
    bool empty() const;                       // no bytes at all
    const std::string& bytes() const;         // the file as read
    // Like get_profile_string; a buffer_size of 0 reads the whole value.
    int get(const std::string& section, const std::string& key, std::string& out,
            int buffer_size) const;
    bool has_key(const std::string& section, const std::string& key) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// Test hook: called with the finished temporary file just before it is renamed over the settings
// file; answering false abandons the write. nullptr removes it.
using WriteFaultHook = bool (*)(const std::string& temp_path);
void set_write_fault_hook(WriteFaultHook hook);
// Test hook: called with the path before every read of the settings file (or another file read
// as one); a non-zero answer is taken as the system's error of opening it. nullptr removes it.
using ReadFaultHook = int (*)(const std::string& path);
void set_read_fault_hook(ReadFaultHook hook);

// --- locking: every read-modify-write of the settings file (and of the saved match beside it)
// runs under an exclusive lock on the file's folder, so that two copies of the program never
// lose each other's changes. The lock is re-entrant within this process (a nested lock answers
// as the outer one). Waits up to ten seconds for another process; without the lock nothing may
// be written: held() is false and failure() names the lock and why ("another copy is saving").
class ProfileLock {
  public:
    explicit ProfileLock(const std::string& settings_path);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    bool held() const;
    int error() const;  // EWOULDBLOCK: another process holds it; else the folder's open failed
    const std::string& failure() const;
};
// Test hook: how long a ProfileLock waits for another process.
void set_lock_wait(std::chrono::milliseconds wait);

// --- outcome of a save: which file could not be written and why.
struct SaveResult {
    bool ok = true;
    std::string path;
    std::string reason;  // system error text
    static SaveResult failed(const std::string& path, const std::string& reason) {
        return {false, path, reason};
    }
};
// Like write_profile_strings, with the reason of a failure.
SaveResult save_profile_strings(const std::vector<ProfileEntry>& entries, const std::string& path);
// Replaces a file by `bytes` atomically (temporary file, fsync, rename; links followed).
SaveResult write_file_atomically(const std::string& path, std::string_view bytes);

// --- the settings
enum class LoadResult { Ok, Error };
// The settings-file error; the caller shows it (exclamation, OK) and ends the program.
extern const char* const kSettingsErrorTitle;  // "初期値ファイルエラー"
extern const char* const kSettingsErrorText;   // its two lines, CR LF between

// What a load found and did besides reading: keys it repaired (with the backup it made first),
// a file it could not use and set aside, or why it failed.
struct LoadReport {
    // With LoadResult::Error: the file is there but may not be read (its permissions) or another
    // copy holds the lock; nothing was changed, and reading again may succeed.
    bool may_retry = false;
    std::vector<std::string> repairs;  // one line per repaired key, for the player
    std::string backup_path;           // copy of the file as it was before the repair
    std::string set_aside_path;        // an unusable file, renamed; a fresh one was written
    bool repair_not_saved = false;     // the repairs hold in memory only (file not writable)
    std::string error_reason;          // with LoadResult::Error
    bool has_news() const { return !repairs.empty() || !set_aside_path.empty(); }
};
// Texts for the player: the settings-file error with the file and the reason beneath it, and
// the notice of a repair or a file set aside.
std::string settings_error_text(const ProgramData& pd, const LoadReport& report);
// For an error that may_retry: the file, the reason, and what to do before 再試行.
std::string settings_retry_text(const ProgramData& pd, const LoadReport& report);
extern const char* const kSettingsRepairTitle;
std::string settings_repair_text(const ProgramData& pd, const LoadReport& report);

// Reads the whole file into pd (ini_path is rebuilt from pd.data_dir, else pd.program_dir). Only a
// missing (or empty) file gets the defaults. A file that exists keeps every line: keys it lacks are
// added and unreadable values are replaced by their defaults, after a copy of the old file was
// saved as Kavalo.ini.bak. A file that cannot be used at all (not a regular file, over 1 MB,
// binary) is renamed aside and a fresh one written. A file this user may not read is never set
// aside: that is an Error that may_retry. Error only when no usable file can be had.
LoadResult load_settings(ProgramData& pd, LoadReport* report = nullptr);
LoadResult write_default_settings(ProgramData& pd, LoadReport* report = nullptr);

// --- the game's saves, each one atomic write under the lock

// The match end: under the lock the high score and ranking are read again from the file
// (another copy of the program may have added a row since), `apply` enters this match's result
// into pd (answering whether the high score changed) and the result is written. apply runs
// exactly once per call, on the ranking as read (or, when the file cannot be read, as in pd).
SaveResult save_match_result(ProgramData& pd, const std::function<bool(ProgramData&)>& apply);
// The keys save_match_result writes for pd: "HiScore" (when the high score changed), then
// "Lank1"-"Lank10". For stores that keep the ranking elsewhere.
std::vector<ProfileEntry> match_result_entries(const ProgramData& pd, bool high_score_changed);
// Reads the high score and the ranking rows of the file into pd (false: file not readable).
bool read_ranking(ProgramData& pd);
void read_ranking(ProgramData& pd, const ProfileDocument& doc);

SaveResult clear_ranking(const ProgramData& pd);    // "???", "10000", every row empty
SaveResult reset_materials(const ProgramData& pd);  // "Ninzu", the default sets and sounds

// Keys of one character set to write; a field left empty (nullopt) is not written.
struct CharacterSetUpdate {
    int set = 0;
    std::optional<std::string> name;
    std::array<std::optional<std::string>, 4> pictures;
    std::optional<std::string> sex;  // "1", "2", or "" for an emptied set
    // Every key of set `set` as pd holds it, or all empty.
    static CharacterSetUpdate whole(const ProgramData& pd, int set, bool empty);
};
// "Mentu"/"Ninzu" = count (when given), then the listed sets' keys, in order.
SaveResult save_character_sets(const ProgramData& pd, std::optional<int> count,
                               const std::vector<CharacterSetUpdate>& sets);
SaveResult save_lines(const ProgramData& pd, bool male, const std::array<std::string, 9>& lines);
SaveResult save_sounds(const ProgramData& pd, const std::array<std::string, 7>& sounds);

// The name a file that cannot be used is kept under: "PATH.unusable-YYYYMMDD-HHMMSS" (local
// time), so that the player can still find it.
std::string unusable_path(const std::string& path);
// Renames the file at `path` (whatever it is) to "PATH.TAG-YYYYMMDD-HHMMSS", with "-2", "-3", …
// added while that name is taken, and never over an existing file. Answers the new name, or ""
// with errno set when it could not be moved.
std::string set_file_aside(const std::string& path, const std::string& tag = "unusable");

// Folder of the running executable (no trailing '/'), and the settings file path under it.
std::string program_folder();
std::string settings_path(const std::string& program_dir);
// The settings file of pd: Kavalo.ini in pd.data_dir, or help/Kavalo.ini under the program
// folder when data_dir is empty. The default pictures and sounds are always the program's.
std::string settings_path(const ProgramData& pd);

// The default material set names and both default line sets (female "Kotoba", male "Kotoba2").
extern const std::array<const char*, 4> kDefaultSetNames;
extern const std::array<const char*, 9> kDefaultFemaleLines;
extern const std::array<const char*, 9> kDefaultMaleLines;

int ansi_byte_length(const std::string& utf8);
std::string break_after_period(const std::string& utf8);

}  // namespace kavalo
