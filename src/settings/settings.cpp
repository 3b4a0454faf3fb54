// The settings file: reading it whole into ProgramData, its defaults, and the writers used by
// the match end, the ranking clear and the materials reset.

#include "settings/settings.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/default_files.h"
#include "model/texts.h"
#include "settings/cp932.h"
#include "settings/data_folder.h"

namespace kavalo {

const char* const kSettingsErrorTitle = texts::kSettingsErrorTitle;
const char* const kSettingsErrorText = texts::kSettingsErrorText;

namespace {

// Read buffers in bytes; a value is cut to one byte less.
constexpr int kBufScore = 25;
constexpr int kBufPlayer = 255;
constexpr int kBufRank = 10;      // "Name", "Ten"
constexpr int kBufRankWhen = 20;  // "Date", "Time"
constexpr int kBufSetCount = 10;
constexpr int kBufSetName = 10;
constexpr int kBufPath = 100;   // "Ocx_Flg"
// Where a caller passes this size, paths and spoken lines come back at full length, while
// kBufRank, for example, leaves at most 9 bytes of a name or total.
constexpr int kWholeValue = 0;  // paths and lines are read whole
constexpr int kBufSex = 10;

constexpr int kSets = 20;
constexpr int kRows = 10;

// The number goes straight after the stem with no padding, so row 3 is "Lank3" and row 10 is
// "Lank10".
std::string numbered(const char* stem, int n) {
    return stem + std::to_string(n);
}

// --- numbers as the settings file holds them

// Decimal text with an optional sign, fraction and exponent (leading/trailing blanks already
// removed by the profile read).
bool parse_number(const std::string& s, double& value) {
    // One index walks the text from left to right, and each part of the number moves it on. The
    // text counts as a number only if the index ends exactly at the end.
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        return i - from;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // At least one digit is needed before or after the point: "5." and ".5" pass, while "", "+"
    // and "." are refused.
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // An exponent mark must be followed by digits, so "1e" and "1e+" are refused rather than
        // read as 1.
        if (digits() == 0) return false;
    }
    if (i != s.size()) return false;
    // strtod alone would also take "inf", "nan", hexadecimal and a number with trailing text; the
    // checks above have already refused those. A huge exponent can still give infinity, which
    // to_whole turns away by its range.
    value = std::strtod(s.c_str(), nullptr);
    return true;
}

enum class Conv { Ok, NotNumeric, OutOfRange };

// Numeric text to a whole number, halves to the even neighbour, within [lo, hi].
Conv to_whole(const std::string& s, double lo, double hi, int64_t& out) {
    double v = 0;
    if (!parse_number(s, v)) return Conv::NotNumeric;
    const double r = std::nearbyint(v);  // the default rounding mode: halves to even
    // The test asks for being inside the range and negates that, so a value that compares false
    // with everything is refused too. It also guards the cast below, which is undefined for a
    // double that does not fit.
    if (!(r >= lo && r <= hi)) return Conv::OutOfRange;
    out = static_cast<int64_t>(r);
    return Conv::Ok;
}

// On failure `out` keeps its former value. Callers therefore either set a default beforehand or
// put one in when this returns false.
bool to_int32(const std::string& s, int32_t& out) {
    int64_t v = 0;
    if (to_whole(s, INT32_MIN, INT32_MAX, v) != Conv::Ok) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// --- the keys the writers share

void add_hi_score(std::vector<ProfileEntry>& e, const std::string& player, int score) {
    e.push_back({"HiScore", "Player", player});
    e.push_back({"HiScore", "Score", std::to_string(score)});
}

// The keys are written with blank values instead of being left out, because plan_repairs treats an
// absent key as damage. A blank "Ten" is legal and is read back as 10000.
void add_empty_ranking(std::vector<ProfileEntry>& e) {
    for (int n = 1; n <= kRows; ++n) {
        const std::string sec = numbered("Lank", n);
        for (const char* key : {"Name", "Ten", "Date", "Time"}) e.push_back({sec, key, ""});
    }
}

// Writes all twenty sets: the first four with names, pictures and sex, the other sixteen as blank
// keys. Besides filling a new file, the list tells plan_repairs which set keys must exist.
void add_default_sets(std::vector<ProfileEntry>& e, const std::string& dir) {
    e.push_back({"Mentu", "Ninzu", "4"});
    for (int m = 1; m <= kSets; ++m) {
        const std::string sec = numbered("Sanka", m);
        const bool filled = m <= 4;
        e.push_back({sec, "Name", filled ? kDefaultSetNames[m - 1] : ""});
        for (int j = 1; j <= 4; ++j) {
            // The pictures lie in one flat list, four to a set: set 2, picture 3 is index (2 - 1)
            // * 4 + 3 - 1 = 6. Blank sets must not reach the lookup, since at() throws beyond the
            // end of the list.
            const std::string path =
                filled ? dir + "/gazou/" +
                             kDefaultPictures.at(static_cast<size_t>((m - 1) * 4 + j - 1))
                       : "";
            e.push_back({sec, numbered("Gazo", j), path});
        }
        e.push_back({sec, "Sex", filled ? "1" : ""});
    }
}

// Both groups share one section. The first uses "Kotoba1" to "Kotoba9", the second "Kotoba21" to
// "Kotoba29"; they stay apart only because n is a single digit, as a 21st line of the first group
// would take the second group's first key.
void add_default_lines(std::vector<ProfileEntry>& e) {
    for (int n = 1; n <= 9; ++n)
        e.push_back({"Serifu", numbered("Kotoba", n), kDefaultFemaleLines[n - 1]});
    for (int n = 1; n <= 9; ++n)
        e.push_back({"Serifu", numbered("Kotoba2", n), kDefaultMaleLines[n - 1]});
}

void add_default_sounds(std::vector<ProfileEntry>& e, const std::string& dir) {
    for (int n = 1; n <= 7; ++n) {
        e.push_back({"Saundo", numbered("Oto", n), dir + "/sound/" + kDefaultSounds[n - 1]});
    }
}

// The load's view of the file: the document, with the values a repair that could not be
// written still puts in its place.
struct Reader {
    const ProfileDocument& doc;
    // Empty when the file needed no repair or the repair was saved; otherwise it holds the whole
    // list of fixes.
    std::vector<ProfileEntry> overrides;

    // An override wins over the document and is returned whole, whatever `buf` says. As with the
    // document, the result is the length, and 0 stands for an empty value.
    int read(const std::string& sec, const std::string& key, std::string& out, int buf) const {
        for (const ProfileEntry& e : overrides) {
            if (e.section == sec && e.key == key) {
                out = e.value;
                return static_cast<int>(out.size());
            }
        }
        return doc.get(sec, key, out, buf);
    }
};

// The keys the load reads, with what a repair writes when one is missing or unreadable, and
// the line that tells the player. Only what the load would otherwise fall over or misread.
std::vector<ProfileEntry> plan_repairs(const ProfileDocument& doc, const std::string& dir,
                                       std::vector<std::string>& notes) {
    // Nothing is written here. Every check looks at the document as it was read, and the caller
    // decides whether the fixes reach the file or only the Reader.
    std::vector<ProfileEntry> fixes;
    std::string v;
    // Adds one entry and one note together, so the two lists stay the same length and in the same
    // order.
    auto fix = [&](const std::string& sec, const std::string& key, const std::string& value,
                   const std::string& why) {
        fixes.push_back({sec, key, value});
        notes.push_back("[" + sec + "] " + key + ": " + why + " → " +
                        (value.empty() ? texts::tr(texts::kValueEmpty) : value));
    };
    auto missing = [&](const std::string& sec, const std::string& key) {
        return !doc.has_key(sec, key);
    };
    auto fill_missing = [&](const std::vector<ProfileEntry>& defaults) {
        for (const ProfileEntry& e : defaults) {
            if (missing(e.section, e.key))
                fix(e.section, e.key, e.value, texts::tr(texts::kKeyMissing));
        }
    };

    // High score: lost or unreadable, it is taken from the best ranking row when there is one.
    std::string score_why;
    // score_why serves as the flag as well as the text: it stays empty only when the score is
    // present, not empty, numeric and within 16 bits. The number itself is thrown away here and
    // parsed again by the load.
    int64_t score = 0;
    if (missing("HiScore", "Score")) {
        score_why = texts::tr(texts::kKeyMissing);
    } else if (doc.get("HiScore", "Score", v, kBufScore) == 0) {
        score_why = texts::tr(texts::kKeyEmpty);
    } else if (to_whole(v, INT16_MIN, INT16_MAX, score) != Conv::Ok) {
        score_why = texts::tr(texts::kKeyUnreadable) + v + ")";
    }
    if (!score_why.empty()) {
        std::string best = "10000", holder = "???";
        int32_t ten = 0;
        if (doc.get("Lank1", "Ten", v, kBufRank) > 0 && to_int32(v, ten) && ten < 10000 &&
            ten >= INT16_MIN) {
            best = std::to_string(ten);
            if (doc.get("Lank1", "Name", v, kBufRank) > 0) holder = v;
        }
        fix("HiScore", "Score", best, score_why);
        if (missing("HiScore", "Player"))
            fix("HiScore", "Player", holder, texts::tr(texts::kKeyMissing));
    } else if (missing("HiScore", "Player")) {
        fix("HiScore", "Player", "???", texts::tr(texts::kKeyMissing));
    }

    for (int n = 1; n <= kRows; ++n) {
        const std::string sec = numbered("Lank", n);
        for (const char* key : {"Name", "Ten", "Date", "Time"}) {
            if (missing(sec, key)) fix(sec, key, "", texts::tr(texts::kKeyMissing));
        }
        int32_t ten = 0;
        // An empty total is normal for an unused row and is left alone. Unreadable text is
        // blanked, which the load then takes as 10000, so the row's name, date and time survive.
        if (doc.get(sec, "Ten", v, kBufRank) > 0 && !to_int32(v, ten))
            fix(sec, "Ten", "", texts::tr(texts::kKeyUnreadable) + v + ")");
    }

    // The number of sets whose keys are checked below. An empty "Ninzu" needs no fix, since this 4
    // stands and the load falls back to 4 too.
    int32_t set_count = 4;
    if (missing("Mentu", "Ninzu")) {
        fix("Mentu", "Ninzu", "4", texts::tr(texts::kKeyMissing));
    } else if (doc.get("Mentu", "Ninzu", v, kBufSetCount) > 0 &&
               (!to_int32(v, set_count) || set_count > kSets || set_count < 4)) {
        fix("Mentu", "Ninzu", "4", texts::tr(texts::kKeyUnreadable) + v + ")");
        // to_int32 has already stored a number that parsed but lies outside 4 to 20. With "30",
        // the loop below would otherwise check all twenty sets instead of four.
        set_count = 4;
    }

    std::vector<ProfileEntry> sets;
    add_default_sets(sets, dir);
    for (const ProfileEntry& e : sets) {
        // The count was dealt with above; going through it again would add a second fix for the
        // same key.
        if (e.section == "Mentu") continue;
        // Skips the five letters of "Sanka" to get the set number, so "Sanka12" gives 12. A change
        // to the section stem has to be matched here.
        const int m = std::atoi(e.section.c_str() + 5);
        if (m > set_count) continue;  // sets beyond the count are not read
        if (missing(e.section, e.key)) {
            fix(e.section, e.key, e.value, texts::tr(texts::kKeyMissing));
            continue;
        }
        int32_t sex = 0;
        if (e.key == "Sex" && doc.get(e.section, "Sex", v, kBufSex) > 0 &&
            (!to_int32(v, sex) || std::to_string(sex).front() == '-'))
            fix(e.section, "Sex", "1", texts::tr(texts::kKeyUnreadable) + v + ")");
    }

    std::vector<ProfileEntry> rest;
    add_default_lines(rest);
    add_default_sounds(rest, dir);
    // A repaired file gets "1" at once, while a new file starts with "0" and is switched to "1" at
    // the end of the load that follows.
    rest.push_back({"Active", "Ocx_Flg", "1"});
    fill_missing(rest);
    return fixes;
}

// The load; `after_defaults` is set when the defaults were just written, so that a file that
// cannot be created ends in the error instead of writing the defaults again and again.
LoadResult load(ProgramData& pd, bool after_defaults, LoadReport& report) {
    // The path and the high score defaults are set before anything can fail, so the error texts
    // can name the file and the ranking has a valid high score even after an error.
    pd.ini_path = settings_path(pd);
    pd.ranking.high_score = 10000;
    pd.ranking.high_name = "???";
    const std::string& path = pd.ini_path;
    auto error = [&](const std::string& why) {
        report.error_reason = why;
        return LoadResult::Error;
    };
    // The player's own data folder is made on the first start, parents included. The program
    // folder's help/ is made as it always was (it may be shared by a group), before the lock
    // that is taken on it.
    if (!pd.data_dir.empty() && pd.data_dir != pd.program_dir + "/help") {
        // errno is used straight after the failed call, before another call can change it.
        if (!make_data_folder(pd.data_dir)) return error(pd.data_dir + ": " + std::strerror(errno));
    } else if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
        ::mkdir(path.substr(0, slash).c_str(), 0777);
    }

    // Held until the load returns, so reading, setting aside and repairing happen as one step.
    // write_default_settings is called with it still held and enters load again, so the same path
    // is locked a second time inside the first; ProfileLock has to allow that.
    ProfileLock lock(path);
    if (!lock.held()) {
        // Only a lock held elsewhere or a refused permission is offered for another try, as both
        // can be cured from outside while the program waits.
        report.may_retry =
            lock.error() == EWOULDBLOCK || lock.error() == EACCES || lock.error() == EPERM;
        return error(lock.failure());
    }
    ProfileDocument doc;
    const ProfileDocument::Status status = doc.read(path);
    if (status == ProfileDocument::Status::Missing ||
        (status == ProfileDocument::Status::Ok && doc.empty())) {
        // The first start (an empty file holds nothing to keep either).
        if (after_defaults) return error(texts::tr(texts::kCannotCreate));
        // The recursion is at most one level deep: the inner load runs with after_defaults set and
        // returns an error at the places where this one would write defaults.
        return write_default_settings(pd, &report);
    }
    // This has to stand before the general failure branch, which would rename a sound file merely
    // because it could not be opened.
    if (status == ProfileDocument::Status::Unreadable &&
        (doc.error_number() == EACCES || doc.error_number() == EPERM)) {
        // Its permissions say nothing about what it holds: the ranking is still in it.
        report.may_retry = true;
        return error(doc.error_reason());
    }
    if (status != ProfileDocument::Status::Ok) {
        // Nothing in it can be used; it is kept under another name, never overwritten.
        if (after_defaults) return error(doc.error_reason());
        // The file must be moved away before the defaults are written under its name. If that
        // fails, the load stops and the file stays where it is.
        const std::string aside = set_file_aside(path);
        if (aside.empty()) return error(doc.error_reason() + " / " + std::strerror(errno));
        report.set_aside_path = aside;
        report.repairs.push_back(doc.error_reason());
        return write_default_settings(pd, &report);
    }

    // Keeps a reference to `doc`, not a copy, so reading the file again after a saved repair also
    // renews what `in` returns.
    Reader in{doc, {}};
    std::vector<std::string> notes;
    std::vector<ProfileEntry> fixes = plan_repairs(doc, pd.program_dir, notes);
    if (!fixes.empty()) {
        report.repairs.insert(report.repairs.end(), notes.begin(), notes.end());
        const std::string backup = path + ".bak";
        // The backup holds the bytes as they were read, and the repair is saved only once the
        // backup exists. If either write fails, the program still runs on the repaired values
        // through the overrides.
        if (write_file_atomically(backup, doc.bytes()).ok) {
            report.backup_path = backup;
            if (save_profile_strings(fixes, path).ok) {
                // An empty list now means "saved": it keeps repair_not_saved false and leaves the
                // Reader without overrides, so the values come from the file.
                fixes.clear();
                if (doc.read(path) != ProfileDocument::Status::Ok) return error(doc.error_reason());
            }
        }
        report.repair_not_saved = !fixes.empty();
        in.overrides = std::move(fixes);
    }
    std::string v;
    auto read = [&](const std::string& sec, const std::string& key, int buf) {
        return in.read(sec, key, v, buf);
    };

    // High score: the file counts as missing without one (repaired above).
    if (read("HiScore", "Score", kBufScore) == 0) return error("[HiScore] Score");
    int64_t score = 0;
    if (to_whole(v, INT16_MIN, INT16_MAX, score) == Conv::Ok)
        pd.ranking.high_score = static_cast<int16_t>(score);
    if (read("HiScore", "Player", kBufPlayer) > 0) pd.ranking.high_name = v;

    for (int n = 1; n <= kRows; ++n) {
        const std::string sec = numbered("Lank", n);
        // The returned length is ignored, so the read has to leave `v` empty for an empty key;
        // otherwise the text of the key before it would end up in this field.
        read(sec, "Name", kBufRank);
        pd.ranking.name(n) = v;
        if (read(sec, "Ten", kBufRank) == 0 || !to_int32(v, pd.ranking.total(n)))
            pd.ranking.total(n) = 10000;
        read(sec, "Date", kBufRankWhen);
        pd.ranking.date(n) = v;
        read(sec, "Time", kBufRankWhen);
        pd.ranking.time(n) = v;
    }

    // Every window counts on four sets at least (fewer were repaired above).
    if (read("Mentu", "Ninzu", kBufSetCount) == 0 || !to_int32(v, pd.characters.count) ||
        pd.characters.count > kSets || pd.characters.count < 4)
        pd.characters.count = 4;

    // Only the sets within the count are filled; entries of pd.characters beyond it keep what they
    // held.
    for (int m = 1; m <= pd.characters.count; ++m) {
        const std::string sec = numbered("Sanka", m);
        read(sec, "Name", kBufSetName);
        pd.characters.name(m) = v;
        for (int j = 1; j <= 4; ++j) {
            read(sec, numbered("Gazo", j), kWholeValue);
            pd.characters.picture(m, j) = v;
        }
        int32_t sex = 1;
        if (read(sec, "Sex", kBufSex) > 0 && !to_int32(v, sex)) sex = 1;
        const char first = std::to_string(sex).front();  // "21" gives 2
        // Only the first digit counts: "1.6" rounds to 2 and gives 2, "0" gives 0. A negative
        // number would yield the minus sign, so it becomes 1.
        pd.characters.sex(m) = static_cast<int16_t>(first == '-' ? 1 : first - '0');
    }

    // Set once the ranking and the character sets are in place. No error is returned after this
    // point; the lines and sounds below are taken as they are, even when empty.
    pd.load_state = LoadState::Read;

    for (int n = 1; n <= 9; ++n) {
        read("Serifu", numbered("Kotoba", n), kWholeValue);
        pd.lines.female(n) = v;
    }
    for (int n = 1; n <= 9; ++n) {
        read("Serifu", numbered("Kotoba2", n), kWholeValue);
        pd.lines.male(n) = v;
    }
    for (int n = 1; n <= 7; ++n) {
        read("Saundo", numbered("Oto", n), kWholeValue);
        pd.sounds.file(n) = v;
    }

    // The toolkit brings its own tabs, so nothing is installed; only the flag is kept.
    if (read("Active", "Ocx_Flg", kBufPath) > 0 && v.front() == '0') {
        // The result is not looked at, because nothing in pd depends on the flag; if the write
        // fails, the next load finds the "0" and tries again.
        write_profile_string("Active", "Ocx_Flg", "1", path);
    }
    return LoadResult::Ok;
}

// Takes all ten rows, not just a changed one, because a new entry can move the rows below it.
std::vector<ProfileEntry> ranking_entries(const ProgramData& pd) {
    std::vector<ProfileEntry> e;
    for (int n = 1; n <= kRows; ++n) {
        const std::string sec = numbered("Lank", n);
        e.push_back({sec, "Name", pd.ranking.name(n)});
        e.push_back({sec, "Ten", std::to_string(pd.ranking.total(n))});
        e.push_back({sec, "Date", pd.ranking.date(n)});
        e.push_back({sec, "Time", pd.ranking.time(n)});
    }
    return e;
}

}  // namespace

const std::array<const char*, 4> kDefaultSetNames = texts::kDefaultSetNames;

const std::array<const char*, 9> kDefaultFemaleLines = texts::kDefaultFemaleLines;

const std::array<const char*, 9> kDefaultMaleLines = texts::kDefaultMaleLines;

LoadResult load_settings(ProgramData& pd, LoadReport* report) {
    LoadReport local;
    // load needs a report to write to, so a caller that passes none gets one that is dropped on
    // return.
    return load(pd, false, report ? *report : local);
}

// Writes a full set of defaults and then loads the file back, so pd is filled by the same path as
// on any other start. The load sets the path too, but it is needed here first for the save.
LoadResult write_default_settings(ProgramData& pd, LoadReport* report) {
    LoadReport local;
    LoadReport& r = report ? *report : local;
    pd.ini_path = settings_path(pd);
    std::vector<ProfileEntry> e;
    add_hi_score(e, "???", 10000);
    add_empty_ranking(e);
    add_default_sets(e, pd.program_dir);
    add_default_lines(e);
    add_default_sounds(e, pd.program_dir);
    e.push_back({"Active", "Ocx_Flg", "0"});
    const SaveResult saved = save_profile_strings(e, pd.ini_path);
    if (!saved.ok) {
        r.error_reason = saved.reason;
        return LoadResult::Error;
    }
    return load(pd, true, r);
}

std::string settings_error_text(const ProgramData& pd, const LoadReport& report) {
    std::string text = texts::tr(kSettingsErrorText);
    text += "\r\n\r\n" + pd.ini_path;
    if (!report.error_reason.empty()) text += "\r\n" + report.error_reason;
    return text;
}

std::string settings_retry_text(const ProgramData& pd, const LoadReport& report) {
    std::string text = texts::tr(texts::kSettingsRetryText);
    text += "\r\n\r\n" + pd.ini_path;
    if (!report.error_reason.empty()) text += "\r\n" + report.error_reason;
    return text;
}

const char* const kSettingsRepairTitle = texts::kSettingsRepairTitle;

std::string settings_repair_text(const ProgramData& pd, const LoadReport& report) {
    std::string text;
    // A set-aside file and a repaired one are told apart by this path alone, and the backup and
    // "not saved" lines belong to the repair case only.
    if (!report.set_aside_path.empty()) {
        text = texts::tr(texts::kSettingsSetAside) + "\r\n" + pd.ini_path + "\r\n→ " +
               report.set_aside_path;
    } else {
        text = texts::tr(texts::kSettingsRepaired) + "\r\n" + pd.ini_path;
        if (!report.backup_path.empty())
            text += "\r\n" + (texts::tr(texts::kSettingsBackup) + report.backup_path);
        if (report.repair_not_saved) text += "\r\n" + texts::tr(texts::kSettingsNotSaved);
    }
    // Keeps the message short enough to show: with 15 repairs, 12 are listed and the closing line
    // gives the remaining 3.
    constexpr std::size_t kShown = 12;
    text += "\r\n";
    for (std::size_t i = 0; i < report.repairs.size() && i < kShown; ++i)
        text += "\r\n" + report.repairs[i];
    if (report.repairs.size() > kShown)
        text += "\r\n" +
                (texts::tr(texts::kMoreBefore) + std::to_string(report.repairs.size() - kShown)) +
                texts::tr(texts::kMoreAfter);
    return text;
}

// When the file cannot be read this returns false before touching pd, so the ranking in memory
// stands.
bool read_ranking(ProgramData& pd) {
    ProfileDocument doc;
    if (doc.read(pd.ini_path) != ProfileDocument::Status::Ok) return false;
    read_ranking(pd, doc);
    return true;
}

// Refreshes only the ranking, without repairs or overrides. Unlike the load, it keeps the high
// score in memory when the file's is empty or unreadable.
void read_ranking(ProgramData& pd, const ProfileDocument& doc) {
    std::string v;
    int64_t score = 0;
    if (doc.get("HiScore", "Score", v, kBufScore) > 0 &&
        to_whole(v, INT16_MIN, INT16_MAX, score) == Conv::Ok) {
        pd.ranking.high_score = static_cast<int16_t>(score);
        // The holder changes only together with the score, so a name from the file is not paired
        // with a score from memory.
        pd.ranking.high_name = doc.get("HiScore", "Player", v, kBufPlayer) > 0 ? v : "???";
    }
    for (int n = 1; n <= kRows; ++n) {
        const std::string sec = numbered("Lank", n);
        doc.get(sec, "Name", pd.ranking.name(n), kBufRank);
        if (doc.get(sec, "Ten", v, kBufRank) == 0 || !to_int32(v, pd.ranking.total(n)))
            pd.ranking.total(n) = 10000;
        doc.get(sec, "Date", pd.ranking.date(n), kBufRankWhen);
        doc.get(sec, "Time", pd.ranking.time(n), kBufRankWhen);
    }
}

// The high score keys are left out when it did not change, so the file's own stay untouched; the
// ten ranking rows are always included.
std::vector<ProfileEntry> match_result_entries(const ProgramData& pd, bool high_score_changed) {
    std::vector<ProfileEntry> e;
    if (high_score_changed) add_hi_score(e, pd.ranking.high_name, pd.ranking.high_score);
    for (ProfileEntry& r : ranking_entries(pd)) e.push_back(std::move(r));
    return e;
}

// `apply` enters the result into pd and tells whether the high score changed. It runs exactly once
// on every path, even when nothing can be saved, so the ranking on screen has the result either
// way.
SaveResult save_match_result(ProgramData& pd, const std::function<bool(ProgramData&)>& apply) {
    ProfileLock lock(pd.ini_path);
    if (!lock.held()) {
        apply(pd);
        return SaveResult::failed(pd.ini_path, lock.failure());
    }
    // Another copy of the program may have entered a result since this one read the file; the
    // result goes into the ranking as it is now, so that neither copy erases the other's row.
    ProfileDocument doc;
    const ProfileDocument::Status status = doc.read(pd.ini_path);
    // This must come before `apply`, because it overwrites the ranking in memory and would wipe
    // out the row just entered.
    if (status == ProfileDocument::Status::Ok) read_ranking(pd, doc);
    const bool high_score_changed = apply(pd);
    // A file that exists but cannot be read is not written to. A missing one is no obstacle: the
    // entries below hold the whole ranking.
    if (status != ProfileDocument::Status::Ok && status != ProfileDocument::Status::Missing)
        return SaveResult::failed(pd.ini_path, doc.error_reason());
    return save_profile_strings(match_result_entries(pd, high_score_changed), pd.ini_path);
}

// Changes the file only; the ranking in pd stays as it is until it is read again or cleared by the
// caller.
SaveResult clear_ranking(const ProgramData& pd) {
    std::vector<ProfileEntry> e;
    add_hi_score(e, "???", 10000);
    add_empty_ranking(e);
    return save_profile_strings(e, pd.ini_path);
}

// Puts back the set count, all twenty sets and the seven sounds, so sets 5 to 20 become blank.
// Ranking and spoken lines are not among the entries.
SaveResult reset_materials(const ProgramData& pd) {
    std::vector<ProfileEntry> e;
    add_default_sets(e, pd.program_dir);
    add_default_sounds(e, pd.program_dir);
    return save_profile_strings(e, pd.ini_path);
}

// Fills every field, so each key of the set is written. With `empty` the fields hold "", which
// blanks the keys; a field left unset would instead leave its key alone. A blank sex is read back
// as 1.
CharacterSetUpdate CharacterSetUpdate::whole(const ProgramData& pd, int set, bool empty) {
    CharacterSetUpdate u;
    u.set = set;
    u.name = empty ? "" : pd.characters.name(set);
    for (int j = 1; j <= 4; ++j)
        u.pictures[static_cast<std::size_t>(j - 1)] = empty ? "" : pd.characters.picture(set, j);
    u.sex = empty ? "" : std::to_string(pd.characters.sex(set));
    return u;
}

SaveResult save_character_sets(const ProgramData& pd, std::optional<int> count,
                               const std::vector<CharacterSetUpdate>& sets) {
    std::vector<ProfileEntry> e;
    if (count) e.push_back({"Mentu", "Ninzu", std::to_string(*count)});
    for (const CharacterSetUpdate& u : sets) {
        const std::string sec = numbered("Sanka", u.set);
        if (u.name) e.push_back({sec, "Name", *u.name});
        for (int j = 1; j <= 4; ++j) {
            const auto& pic = u.pictures[static_cast<std::size_t>(j - 1)];
            if (pic) e.push_back({sec, numbered("Gazo", j), *pic});
        }
        if (u.sex) e.push_back({sec, "Sex", *u.sex});
    }
    // With neither a count nor a field to write, the file is not touched and a default result is
    // returned.
    if (e.empty()) return {};
    return save_profile_strings(e, pd.ini_path);
}

SaveResult save_lines(const ProgramData& pd, bool male, const std::array<std::string, 9>& lines) {
    std::vector<ProfileEntry> e;
    for (int n = 1; n <= 9; ++n)
        e.push_back({"Serifu", numbered(male ? "Kotoba2" : "Kotoba", n),
                     lines[static_cast<std::size_t>(n - 1)]});
    return save_profile_strings(e, pd.ini_path);
}

SaveResult save_sounds(const ProgramData& pd, const std::array<std::string, 7>& sounds) {
    std::vector<ProfileEntry> e;
    for (int n = 1; n <= 7; ++n)
        e.push_back({"Saundo", numbered("Oto", n), sounds[static_cast<std::size_t>(n - 1)]});
    return save_profile_strings(e, pd.ini_path);
}

std::string program_folder() {
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink adds no terminator and cuts a long path without an error. A result that fills the
    // whole buffer may be cut, so it is treated like a failure and the current folder is used.
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return ".";
    buf.resize(static_cast<std::size_t>(n));
    const std::size_t slash = buf.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/opt/game/prog" gives "/opt/game". For a program directly under the root, the part before
    // the slash would be empty, so "/" is returned.
    return slash == 0 ? "/" : buf.substr(0, slash);
}

std::string settings_path(const std::string& program_dir) {
    return program_dir + "/help/Kavalo.ini";
}

// Without a data folder of the player's own, the file lies in help/ beside the program.
std::string settings_path(const ProgramData& pd) {
    return pd.data_dir.empty() ? settings_path(pd.program_dir) : pd.data_dir + "/Kavalo.ini";
}

namespace {

// The stamp is local time down to the second, so two calls within one second give the same name;
// set_file_aside resolves that with a number.
std::string aside_name(const std::string& path, const std::string& tag) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return path + "." + tag + "-" + buf;
}

// A rename that fails with EEXIST rather than replace a file at `to`.
bool rename_no_replace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These three codes mean that the kernel or file system does not support the call or its flag.
    // Any other, EEXIST included, is a real answer and goes back to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // A file system without it: a hard link cannot replace a name either.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    // Only a refusal of hard links as such leads on to the last way. If `to` exists, link fails
    // with EEXIST, which is passed on.
    if (errno != EPERM && errno != EOPNOTSUPP) return false;
    // A folder, or no hard links: the name is looked at first, then taken.
    struct stat st {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as a taken
    // name.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

// Only builds the name; nothing is renamed or reserved by it.
std::string unusable_path(const std::string& path) {
    return aside_name(path, "unusable");
}

// Tries the plain name, then "-2", "-3" and so on up to "-1000". Only a taken name leads to the
// next try; on any other failure the result is empty and errno holds the cause, which the load
// puts into its error text.
std::string set_file_aside(const std::string& path, const std::string& tag) {
    const std::string name = aside_name(path, tag);
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = n == 1 ? name : name + "-" + std::to_string(n);
        if (rename_no_replace(path, target)) return target;
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

// Counts bytes in CP932, not in UTF-8: a kanji takes two bytes there but three in UTF-8, so the
// size of the string itself would not do.
int ansi_byte_length(const std::string& utf8) {
    return static_cast<int>(cp932::from_utf8(utf8).size());
}

std::string break_after_period(const std::string& utf8) {
    static const std::string kPeriod = texts::kPeriod;
    const std::size_t p = utf8.find(kPeriod);
    if (p == std::string::npos) return utf8;
    std::string out = utf8;
    // Inserts after the whole sign, which may be several bytes long, and only at its first
    // occurrence; later ones get no break.
    out.insert(p + kPeriod.size(), "\r\n");
    return out;
}

}  // namespace kavalo
