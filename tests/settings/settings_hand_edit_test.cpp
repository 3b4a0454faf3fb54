// Settings files edited by hand with absurd values: the load either reads them with the values
// the buffers and fallbacks give, or ends in the settings-file error without touching the file.

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "settings/cp932.h"
#include "settings/settings.h"

namespace kavalo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string sjis(const std::string& utf8) {
    return cp932::from_utf8(utf8);
}

std::string utf16le(const std::string& utf8) {
    std::string out;
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    std::string in = utf8;
    out.resize(in.size() * 4);
    char* src = in.data();
    char* dst = out.data();
    std::size_t src_left = in.size();
    std::size_t dst_left = out.size();
    iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    out.resize(out.size() - dst_left);
    return out;
}

// Replaces the one occurrence of `from`.
std::string edit(std::string s, const std::string& from, const std::string& to) {
    const std::size_t p = s.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    EXPECT_EQ(s.find(from, p + 1), std::string::npos) << from;
    if (p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

// What the load does with the file.
enum class Outcome {
    Error,     // the settings-file error, file unchanged
    Kept,      // read, file unchanged, the ranking as written
    Defaults,  // read as missing: every default written over it
};

struct HandCase {
    const char* name;
    std::function<std::string(const std::string&)> make;  // from the base file
    Outcome outcome;
    std::function<void(const ProgramData&)> check;
};

class SettingsHandEditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kavalo-hand-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directory(dir_ + "/help");
        ini_ = settings_path(dir_);
        // A file as a few matches leave it: high score, three ranking rows, a fifth set.
        ProgramData pd;
        pd.program_dir = dir_;
        ASSERT_EQ(load_settings(pd), LoadResult::Ok);
        defaults_ = slurp(ini_);
        ASSERT_TRUE(write_profile_strings({{"HiScore", "Player", "はなこ"},
                                           {"HiScore", "Score", "420"},
                                           {"Lank1", "Name", "はなこ"},
                                           {"Lank1", "Ten", "420"},
                                           {"Lank1", "Date", "2024/05/01"},
                                           {"Lank2", "Name", "たろう"},
                                           {"Lank2", "Ten", "515"},
                                           {"Lank3", "Name", "さぶろう"},
                                           {"Lank3", "Ten", "1230"},
                                           {"Mentu", "Ninzu", "5"},
                                           {"Sanka5", "Name", "ごばん"},
                                           {"Sanka5", "Sex", "2"}},
                                          ini_));
        base_ = slurp(ini_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
    std::string ini_;
    std::string defaults_;
    std::string base_;
};

// Rows 1 and 2 as written; the cases change row 3.
void expect_ranking_kept(const ProgramData& p) {
    EXPECT_EQ(p.lank_name(1), "はなこ");
    EXPECT_EQ(p.lank_ten(1), 420);
    EXPECT_EQ(p.lank_date(1), "2024/05/01");
    EXPECT_EQ(p.lank_name(2), "たろう");
    EXPECT_EQ(p.lank_ten(2), 515);
    EXPECT_EQ(p.lank_ten(4), 10000);
}

TEST_F(SettingsHandEditTest, AbsurdValuesGiveTheErrorOrTheFallback) {
    const std::string digits30(30, '9');
    const std::string ten_mb(10 << 20, '7');
    std::string aa_10mb;
    for (int i = 0; i < 5 << 20; ++i) aa_10mb += "\x82\xA0";  // あ
    using S = const std::string&;
    const std::vector<HandCase> cases = {
        // "HiScore"/"Score": 24 bytes are read; numeric beyond 16 bits is the error.
        {"Score of 30 digits", [&](S b) { return edit(b, "Score=420", "Score=" + digits30); },
         Outcome::Error, nullptr},
        {"Score 1e99", [](S b) { return edit(b, "Score=420", "Score=1e99"); }, Outcome::Error,
         nullptr},
        {"Score -1e99", [](S b) { return edit(b, "Score=420", "Score=-1e99"); }, Outcome::Error,
         nullptr},
        {"Score 1e999 (beyond double)", [](S b) { return edit(b, "Score=420", "Score=1e999"); },
         Outcome::Error, nullptr},
        {"Score of 10 MB", [&](S b) { return edit(b, "Score=420", "Score=" + ten_mb); },
         Outcome::Error, nullptr},
        {"Score 1e-99", [](S b) { return edit(b, "Score=420", "Score=1e-99"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.hi_score, 0); }},
        {"Score -32768.5 rounds to even",
         [](S b) { return edit(b, "Score=420", "Score=-32768.5"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.hi_score, -32768); }},
        {"Score with a NUL inside",
         [](S b) { return edit(b, "Score=420", "Score=1"s + '\0' + "2"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.hi_score, 10000); }},
        {"Score nan", [](S b) { return edit(b, "Score=420", "Score=nan"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.hi_score, 10000); }},
        {"Score 0x10", [](S b) { return edit(b, "Score=420", "Score=0x10"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.hi_score, 10000); }},
        {"Score full-width digits",
         [](S b) { return edit(b, "Score=420", "Score=" + sjis("４２０")); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.hi_score, 10000); }},

        // "Lank"n/"Ten": 9 bytes are read, so a longer number is cut, not refused.
        {"Ten of 11 digits is cut to 9", [](S b) { return edit(b, "Ten=1230", "Ten=12345678901"); },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.lank_ten(3), 123456789); }},
        {"Ten 1e99", [](S b) { return edit(b, "Ten=1230", "Ten=1e99"); }, Outcome::Error, nullptr},
        {"Ten negative", [](S b) { return edit(b, "Ten=1230", "Ten=-5"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.lank_ten(3), -5); }},

        // "Mentu"/"Ninzu": 4 to 20.
        {"Ninzu negative", [](S b) { return edit(b, "Ninzu=5", "Ninzu=-5"); }, Outcome::Error,
         nullptr},
        {"Ninzu 0", [](S b) { return edit(b, "Ninzu=5", "Ninzu=0"); }, Outcome::Error, nullptr},
        {"Ninzu huge", [](S b) { return edit(b, "Ninzu=5", "Ninzu=99999999999999"); },
         Outcome::Error, nullptr},
        {"Ninzu 20.5 rounds to even", [](S b) { return edit(b, "Ninzu=5", "Ninzu=20.5"); },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.ninzu, 20); }},
        {"Ninzu with blanks", [](S b) { return edit(b, "Ninzu=5", "Ninzu = \t6  "); },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.ninzu, 6); }},

        // "Sanka"m/"Sex": the first digit of the number.
        {"Sex 99", [](S b) { return edit(b, "Sex=2", "Sex=99"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.sanka_sex(5), 9); }},
        {"Sex 1e99", [](S b) { return edit(b, "Sex=2", "Sex=1e99"); }, Outcome::Error, nullptr},

        // Long values are cut to their buffers.
        {"Player of 64 KB",
         [](S b) { return edit(b, sjis("Player=はなこ"), "Player=" + std::string(1 << 16, '7')); },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.hi_name, std::string(254, '7')); }},
        {"Kotoba1 of 10 MB of double-byte characters",
         [&](S b) { return edit(b, sjis("Kotoba1=しちゃおっと！"), "Kotoba1=" + aa_10mb); },
         Outcome::Kept,
         [](const ProgramData& p) {
             std::string want;
             for (int i = 0; i < 49; ++i) want += "あ";  // 98 of the 99 bytes
             EXPECT_EQ(p.kotoba(1), want);
         }},
        {"Set name cut inside a double-byte character",
         [](S b) { return edit(b, sjis("Name=ごばん"), sjis("Name=ごばんです")); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.sanka_name(5), "ごばんで"); }},

        // NUL and bytes that are no CP932.
        {"NUL line between sections",
         [](S b) { return edit(b, "[Lank2]", std::string(3, '\0') + "\r\n[Lank2]"); },
         Outcome::Kept, nullptr},
        {"NUL and broken bytes in a ranking name",
         [](S b) { return edit(b, sjis("Name=さぶろう"), "Name=\x85\x40"s + '\0' + "\xFF"); },
         Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.lank_name(3), "\uFFFD"s + '\0' + "\uFFFD"); }},

        // Sections: names without regard to case or blanks; the first of duplicates counts.
        {"odd spacing and case of names",
         [](S b) {
             return edit(edit(b, "[HiScore]", "  [ hISCORE ]  "), "Score=420", " SCORE =  420 ");
         },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.hi_score, 420); }},
        {"section without its closing bracket",
         [](S b) { return edit(b, "[HiScore]", "[HiScore"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.hi_score, 420); }},
        {"duplicated sections: the first counts",
         [](S b) {
             return b + "[HiScore]\r\nScore=7\r\n[Lank1]\r\nTen=1\r\n[mentu]\r\nNinzu=99\r\n";
         },
         Outcome::Kept,
         [](const ProgramData& p) {
             EXPECT_EQ(p.hi_score, 420);
             EXPECT_EQ(p.ninzu, 5);
         }},
        {"duplicated key: the first counts",
         [](S b) { return edit(b, "Ninzu=5", "Ninzu=5\r\nNinzu=21"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.ninzu, 5); }},

        // Other editors.
        {"saved as UTF-8 with a byte order mark",
         [](S b) { return "\xEF\xBB\xBF" + cp932::to_utf8(b); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.sanka_name(5), "ごばん"); }},
        {"LF line ends",
         [](S b) {
             std::string s;
             for (char c : b) {
                 if (c != '\r') s += c;
             }
             return s;
         },
         Outcome::Kept, nullptr},

        // A missing high score counts as a missing file: every default is written over it.
        {"no [HiScore] section",
         [](S b) { return edit(b, "[HiScore]", "[Memo]\r\nNote=mine\r\n[Old]"); },
         Outcome::Defaults, nullptr},
        {"section name with a blank inside", [](S b) { return edit(b, "[HiScore]", "[Hi Score]"); },
         Outcome::Defaults, nullptr},
        {"saved as UTF-16", [](S b) { return "\xFF\xFE" + utf16le(cp932::to_utf8(b)); },
         Outcome::Defaults, nullptr},
        {"empty file", [](S) { return std::string(); }, Outcome::Defaults, nullptr},
        {"only NUL bytes", [](S) { return std::string(4096, '\0'); }, Outcome::Defaults, nullptr},
    };

    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.make(base_);
        put(ini_, file);
        ProgramData p;
        p.program_dir = dir_;
        const LoadResult r = load_settings(p);
        const std::string after = slurp(ini_);
        switch (c.outcome) {
            case Outcome::Error:
                EXPECT_EQ(r, LoadResult::Error);
                EXPECT_TRUE(after == file) << "a failed load changed the file";
                break;
            case Outcome::Kept:
                ASSERT_EQ(r, LoadResult::Ok);
                EXPECT_TRUE(after == file) << "the load changed the file";
                expect_ranking_kept(p);
                break;
            case Outcome::Defaults:
                ASSERT_EQ(r, LoadResult::Ok);
                EXPECT_EQ(p.hi_score, 10000);
                EXPECT_EQ(p.lank_ten(1), 10000);
                EXPECT_EQ(p.ninzu, 4);
                break;
        }
        if (c.check) c.check(p);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/help"), {}), 1);  // no leftovers
    }
}

// The defaults written over a file that lacks the high score replace the known keys in place and
// leave what else the person wrote there.
TEST_F(SettingsHandEditTest, DefaultsOverAHandEditedFileKeepItsOtherLines) {
    put(ini_, "; my notes\r\n[Memo]\r\nNote=mine\r\n" + edit(base_, "Score=420", "Score="));
    ProgramData p;
    p.program_dir = dir_;
    ASSERT_EQ(load_settings(p), LoadResult::Ok);
    EXPECT_EQ(slurp(ini_), "; my notes\r\n[Memo]\r\nNote=mine\r\n" + defaults_);
}

}  // namespace
}  // namespace kavalo
