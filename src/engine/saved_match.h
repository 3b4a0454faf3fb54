#pragma once
// A match saved at a quiet point, so that closing the program, a kill or a crash loses at most
// the turns since then. The file lies beside the settings file, never inside it: a small text
// file with a magic word, a version and a CRC-32 of the whole, written atomically. A file that
// is damaged or written by another version is refused and set aside, never used in part.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/one_based.h"
#include "model/program_data.h"
#include "model/state.h"
#include "settings/settings.h"

namespace kavalo {

// A row of the ranking as the end of a match enters it: who, the total, and when (the date and
// time texts as they are written).
struct RankingRow {
    std::string name;
    int32_t total = 0;
    std::string date;
    std::string time;
};

struct SavedMatch {
    // Where the match stands: the home seat's turn waiting for its choices (for the person:
    // the engine back in the event loop with the cards and buttons live), or a game just
    // scored. The home seat is the one the person plays, seat 1 when every seat plays itself.
    enum class Point : int32_t { HomeSeatsTurn = 1, BetweenGames = 2 };
    Point point = Point::HomeSeatsTurn;
    // The seat the person plays (1 in the program), 0 when every seat plays itself (the
    // simulator). Files before version 3 knew seat 1 only: 1 or 0.
    int32_t person_seat = 1;
    int32_t match_count = 0;  // matches started in this run, the current one included
    bool game_drawn = false;

    // The match part of ProgramData
    Arr<std::string, 4> member_name;
    Arr<int16_t, 4> member_sex;
    Arr<int16_t, 4> member_no;
    Arr<int32_t, 4> game_score;
    Arr<int32_t, 4> total_score;
    Arr<int32_t, 4> match_rank;
    int32_t game_no = 0;
    std::string results_cell[4][12];

    // The table. bgm_file and banner_text are not kept: the music file comes from the
    // settings, the banner from the next tick of the timer.
    GameState state;

    // The random source (RandomSource::state_text).
    std::string random_state;

    // At the end of the tenth game: the row its result is about to get in the ranking. A match
    // resumed with it looks for that row before entering the result, so that a kill between
    // the ranking's write and the removal of this file does not enter the result twice. An
    // optional last line: files without it are read as before.
    std::optional<RankingRow> result_entry;
};

// Version 2 added who laid each table card; version 3 drops the meld tests' working results
// and the window's unload flag. Files of versions 1 (no seat marks) and 2 are still read.
constexpr int kSavedMatchVersion = 3;

std::string encode_saved_match(const SavedMatch& match);
// Reads a whole file written by encode_saved_match, of this version or an earlier one. False, with
// the reason in plain words, for anything else: another magic or version, a wrong checksum, a
// missing or extra field, a value out of its range or a table that cannot be (a card twice, a count
// that does not fit).
bool decode_saved_match(std::string_view bytes, SavedMatch& out, std::string& reason);

// The file of the saved match, in the folder of the settings file.
std::string saved_match_path(const std::string& settings_path);
// Whether a saved match waits at `path` (a regular file; it may still be refused on loading).
bool saved_match_exists(const std::string& path);

struct SavedMatchLoad {
    enum class Status { None, Ok, SetAside };
    Status status = Status::None;
    SavedMatch match;
    std::string reason;          // with SetAside: why it was refused
    std::string set_aside_path;  // with SetAside: the name it now has ("" if it could not move)
};
// Reads the saved match; one that cannot be used is renamed to PATH.unusable-DATE, like the
// settings file (never over another file, nor for its permissions alone, nor without the
// settings lock: then it is refused where it lies). person_seat: the seat the person plays
// here (0 = none); a match saved with another is refused.
SavedMatchLoad load_saved_match(const std::string& path, int32_t person_seat);
// Atomic replacement of the file (temporary file, fsync, rename) under the settings lock.
SaveResult write_saved_match(const std::string& path, const SavedMatch& match);
// Removes the file; true when none is left.
bool remove_saved_match(const std::string& path);

// Where the engine keeps the match at its quiet points.
class MatchStore {
  public:
    virtual ~MatchStore() = default;
    // True once the match is safely stored.
    virtual bool save(const SavedMatch& match) = 0;
    // The match is over: nothing is left to resume.
    virtual void remove() = 0;
};

// The file at `path` (saved_match_path of the settings file, or the simulator's choice).
//
// Two copies of the program on one data folder would share one file, and the first to finish
// its match would remove it for both. So a table keeps its match only while it holds the claim
// on the file: an exclusive lock on ".Kavalo.match.lock" beside it, held until release(), the
// MatchFile's end or the process's. A copy that finds the claim taken has lost it for good: it
// neither offers, writes nor removes that file (the other copy's match), even once the other
// copy has ended. A MatchFile never claimed (the simulator's) writes as it is told.
class MatchFile : public MatchStore {
  public:
    explicit MatchFile(std::string path) : path_(std::move(path)) {}
    ~MatchFile() override;
    MatchFile(const MatchFile&) = delete;
    MatchFile& operator=(const MatchFile&) = delete;

    // Takes the claim without waiting; true while this MatchFile holds it. False and refused()
    // when another holds it; false alone when the lock file cannot be made (no folder yet), and
    // a later claim() tries again.
    bool claim();
    bool refused() const { return claim_ == Claim::Refused; }
    // Gives the claim up (the lock file goes); from then on nothing is written or removed.
    void release();

    bool save(const SavedMatch& match) override;
    void remove() override;
    const std::string& path() const { return path_; }
    // The last failed save, for a report; ok after a save that succeeded.
    const SaveResult& last_result() const { return last_; }

  private:
    enum class Claim { None, Held, Refused };
    std::string lock_path() const;

    std::string path_;
    SaveResult last_;
    Claim claim_ = Claim::None;
    int lock_fd_ = -1;
};

}  // namespace kavalo
