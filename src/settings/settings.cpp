// The settings file: reading it whole into ProgramData, its defaults, and the writers used by
// the match end, the ranking clear and the materials reset.

#include "settings/settings.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "settings/cp932.h"

namespace kavalo {

const char* const kSettingsErrorTitle = "初期値ファイルエラー";
const char* const kSettingsErrorText =
    "初期値ファイルの処理でエラーが発生しました。\r\nソフトウェアの解凍からやり直して下さい。";

namespace {

// Read buffers in bytes; a value is cut to one byte less.
constexpr int kBufScore = 25;
constexpr int kBufPlayer = 255;
constexpr int kBufRank = 10;      // "Name", "Ten"
constexpr int kBufRankWhen = 20;  // "Date", "Time"
constexpr int kBufNinzu = 10;
constexpr int kBufSetName = 10;
constexpr int kBufPath = 100;  // "Gazo", "Kotoba", "Oto", "Ocx_Flg"
constexpr int kBufSex = 10;

constexpr int kSets = 20;
constexpr int kRows = 10;

const std::array<const char*, 7> kDefaultSounds = {
    "Cafe_GM.mid", "b01_クリア.mid", "b02_ゲームオーバー.mid", "DX_Jingle10.mid", "DX_Jingle14.mid",
    "yatta.wav",   "katta.wav",
};

std::string numbered(const char* stem, int n) {
    return stem + std::to_string(n);
}

// --- numbers as the settings file holds them

// Decimal text with an optional sign, fraction and exponent (leading/trailing blanks already
// removed by the profile read).
bool parse_number(const std::string& s, double& value) {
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
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    if (i != s.size()) return false;
    value = std::strtod(s.c_str(), nullptr);
    return true;
}

enum class Conv { Ok, NotNumeric, OutOfRange };

// Numeric text to a whole number, halves to the even neighbour, within [lo, hi].
Conv to_whole(const std::string& s, double lo, double hi, int64_t& out) {
    double v = 0;
    if (!parse_number(s, v)) return Conv::NotNumeric;
    const double r = std::nearbyint(v);  // the default rounding mode: halves to even
    if (!(r >= lo && r <= hi)) return Conv::OutOfRange;
    out = static_cast<int64_t>(r);
    return Conv::Ok;
}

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

void add_empty_ranking(std::vector<ProfileEntry>& e) {
    for (int n = 1; n <= kRows; ++n) {
        const std::string sec = numbered("Lank", n);
        for (const char* key : {"Name", "Ten", "Date", "Time"}) e.push_back({sec, key, ""});
    }
}

void add_default_sets(std::vector<ProfileEntry>& e, const std::string& dir) {
    e.push_back({"Mentu", "Ninzu", "4"});
    for (int m = 1; m <= kSets; ++m) {
        const std::string sec = numbered("Sanka", m);
        const bool filled = m <= 4;
        e.push_back({sec, "Name", filled ? kDefaultSetNames[m - 1] : ""});
        for (int j = 1; j <= 4; ++j) {
            const std::string file =
                "shojo" + std::to_string(m) + "_0" + std::to_string(j) + ".jpg";
            e.push_back({sec, numbered("Gazo", j), filled ? dir + "/gazou/" + file : ""});
        }
        e.push_back({sec, "Sex", filled ? "1" : ""});
    }
}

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

// The load; `after_defaults` is set when the defaults were just written, so that a file that
// cannot be created ends in the error instead of writing the defaults again and again.
LoadResult load(ProgramData& pd, bool after_defaults) {
    // 1
    pd.ini_path = settings_path(pd.program_dir);
    pd.hi_score = 10000;
    pd.hi_name = "???";
    const std::string& path = pd.ini_path;
    std::string v;
    auto read = [&](const std::string& sec, const std::string& key, int buf) {
        return get_profile_string(sec, key, v, buf, path);
    };

    // 2-3
    if (read("HiScore", "Score", kBufScore) == 0) {
        return after_defaults ? LoadResult::Error : write_default_settings(pd);
    }
    int64_t score = 0;
    switch (to_whole(v, INT16_MIN, INT16_MAX, score)) {
        case Conv::Ok:
            pd.hi_score = static_cast<int16_t>(score);
            break;
        case Conv::NotNumeric:
            break;
        case Conv::OutOfRange:
            return LoadResult::Error;
    }

    // 4
    if (read("HiScore", "Player", kBufPlayer) > 0) pd.hi_name = v;

    // 5
    for (int n = 1; n <= kRows; ++n) {
        const std::string sec = numbered("Lank", n);
        read(sec, "Name", kBufRank);
        pd.lank_name(n) = v;
        if (read(sec, "Ten", kBufRank) == 0) {
            pd.lank_ten(n) = 10000;
        } else if (!to_int32(v, pd.lank_ten(n))) {
            return LoadResult::Error;
        }
        read(sec, "Date", kBufRankWhen);
        pd.lank_date(n) = v;
        read(sec, "Time", kBufRankWhen);
        pd.lank_time(n) = v;
    }

    // 6: every window counts on four sets at least, so a smaller count is a broken file too.
    if (read("Mentu", "Ninzu", kBufNinzu) == 0) {
        pd.ninzu = 4;
    } else if (!to_int32(v, pd.ninzu) || pd.ninzu > kSets || pd.ninzu < 4) {
        return LoadResult::Error;
    }

    // 7
    for (int m = 1; m <= pd.ninzu; ++m) {
        const std::string sec = numbered("Sanka", m);
        read(sec, "Name", kBufSetName);
        pd.sanka_name(m) = v;
        for (int j = 1; j <= 4; ++j) {
            read(sec, numbered("Gazo", j), kBufPath);
            pd.sanka_gazo(m, j) = v;
        }
        if (read(sec, "Sex", kBufSex) == 0) {
            pd.sanka_sex(m) = 1;
            continue;
        }
        int32_t sex = 0;
        if (!to_int32(v, sex)) return LoadResult::Error;
        const char first = std::to_string(sex).front();  // "21" gives 2; "-1" gives "-"
        if (first == '-') return LoadResult::Error;
        pd.sanka_sex(m) = static_cast<int16_t>(first - '0');
    }

    // 8
    pd.load_state = 1;

    // 9
    for (int n = 1; n <= 9; ++n) {
        read("Serifu", numbered("Kotoba", n), kBufPath);
        pd.kotoba(n) = v;
    }
    for (int n = 1; n <= 9; ++n) {
        read("Serifu", numbered("Kotoba2", n), kBufPath);
        pd.kotoba2(n) = v;
    }
    for (int n = 1; n <= 7; ++n) {
        read("Saundo", numbered("Oto", n), kBufPath);
        pd.oto(n) = v;
    }

    // 10: the toolkit brings its own tabs, so nothing is installed; only the flag is kept.
    if (read("Active", "Ocx_Flg", kBufPath) > 0 && v.front() == '0') {
        write_profile_string("Active", "Ocx_Flg", "1", path);
    }
    return LoadResult::Ok;
}

}  // namespace

const std::array<const char*, 4> kDefaultSetNames = {"ぽこみ", "りせら", "ぬいか", "てろん"};

const std::array<const char*, 9> kDefaultFemaleLines = {
    "しちゃおっと！",
    "チートイツです！",
    "７を出しちゃおっと！",
    "付けちゃおっと！",
    "やったー！上がりです！",
    "さんが今回の優勝者です！",
    "んー、もうちょっとでしたね。次は１番目指して頑張ってね！",
    "はー、まだまだ青いですね。次は気合入れて頑張ってね！",
    "あーあ、バリシケですね。顔を洗って出直してきてね！",
};

const std::array<const char*, 9> kDefaultMaleLines = {
    "しておくか！",
    "チートイツだな！",
    "７を出しちゃうぞ！",
    "付けておくか！",
    "よっしゃー！上がりだぜ！",
    "さんが今回の優勝者だ！",
    "んー、もうちょっとだったな。次は１番目指して頑張れよ！",
    "はー、まだまだ青いな。次は気合入れて頑張りな！",
    "あーあ、バリシケじゃん。顔を洗って出直してきな！",
};

LoadResult load_settings(ProgramData& pd) {
    return load(pd, false);
}

LoadResult write_default_settings(ProgramData& pd) {
    pd.ini_path = settings_path(pd.program_dir);
    std::vector<ProfileEntry> e;
    add_hi_score(e, "???", 10000);
    add_empty_ranking(e);
    add_default_sets(e, pd.program_dir);
    add_default_lines(e);
    add_default_sounds(e, pd.program_dir);
    e.push_back({"Active", "Ocx_Flg", "0"});
    if (!write_profile_strings(e, pd.ini_path)) return LoadResult::Error;
    return load(pd, true);
}

bool write_hi_score_file(const ProgramData& pd) {
    std::vector<ProfileEntry> e;
    add_hi_score(e, pd.hi_name, pd.hi_score);
    return write_profile_strings(e, pd.ini_path);
}

bool write_ranking_file(const ProgramData& pd) {
    std::vector<ProfileEntry> e;
    for (int n = 1; n <= kRows; ++n) {
        const std::string sec = numbered("Lank", n);
        e.push_back({sec, "Name", pd.lank_name(n)});
        e.push_back({sec, "Ten", std::to_string(pd.lank_ten(n))});
        e.push_back({sec, "Date", pd.lank_date(n)});
        e.push_back({sec, "Time", pd.lank_time(n)});
    }
    return write_profile_strings(e, pd.ini_path);
}

bool clear_ranking_file(const ProgramData& pd) {
    std::vector<ProfileEntry> e;
    add_hi_score(e, "???", 10000);
    add_empty_ranking(e);
    return write_profile_strings(e, pd.ini_path);
}

bool reset_materials_file(const ProgramData& pd) {
    std::vector<ProfileEntry> e;
    add_default_sets(e, pd.program_dir);
    add_default_sounds(e, pd.program_dir);
    return write_profile_strings(e, pd.ini_path);
}

std::string program_folder() {
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return ".";
    buf.resize(static_cast<std::size_t>(n));
    const std::size_t slash = buf.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : buf.substr(0, slash);
}

std::string settings_path(const std::string& program_dir) {
    return program_dir + "/help/Kavalo.ini";
}

int ansi_byte_length(const std::string& utf8) {
    return static_cast<int>(cp932::from_utf8(utf8).size());
}

std::string break_after_period(const std::string& utf8) {
    static const std::string kPeriod = "。";
    const std::size_t p = utf8.find(kPeriod);
    if (p == std::string::npos) return utf8;
    std::string out = utf8;
    out.insert(p + kPeriod.size(), "\r\n");
    return out;
}

}  // namespace kavalo
