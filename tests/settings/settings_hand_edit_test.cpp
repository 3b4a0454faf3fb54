// Settings files edited by hand with absurd values: the load reads them with the values the
// buffers and fallbacks give, repairs what it cannot read (keeping a copy of the file as it was),
// or sets a file it cannot use at all aside. The ranking rows are never lost.

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "common/files.h"
#include "common/program_folder.h"
#include "settings/cp932.h"
#include "settings/settings.h"

namespace kavalo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using test::put;
using test::slurp;

// The literals in this test are UTF-8 while the base file holds CP932, so Japanese text must be
// converted before it is searched for or put into the file.
std::string sjis(const std::string& utf8) {
    return cp932::from_utf8(utf8);
}

std::string utf16le(const std::string& utf8) {
    std::string out;
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    // iconv wants a pointer to non-const characters, hence the copy.
    std::string in = utf8;
    // More than enough room: one byte of UTF-8 becomes at most two bytes of UTF-16, so the output
    // cannot run out.
    out.resize(in.size() * 4);
    char* src = in.data();
    char* dst = out.data();
    std::size_t src_left = in.size();
    std::size_t dst_left = out.size();
    iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    // iconv has lowered `dst_left` by what it wrote: "AB" gets 8 bytes of room, uses 4, leaves 4,
    // and is cut to 4. No byte order mark is written; the caller puts it in front.
    out.resize(out.size() - dst_left);
    return out;
}

// Replaces the one occurrence of `from`.
std::string edit(std::string s, const std::string& from, const std::string& to) {
    // Text that is missing or found twice fails the test, so a case cannot quietly run on an
    // unchanged file or change the wrong key. When nothing is found, `p + 1` wraps to 0 and the
    // second search finds nothing either, so only the first check reports.
    const std::size_t p = s.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    EXPECT_EQ(s.find(from, p + 1), std::string::npos) << from;
    if (p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

// What the load does with the file.
enum class Outcome {
    Kept,      // read, file unchanged, the ranking as written
    Repaired,  // read; only the repaired keys changed, the old file kept as .bak, ranking kept
    SetAside,  // not usable: renamed aside untouched, a fresh file with the defaults
    Defaults,  // nothing to keep (empty): every default written
};

struct HandCase {
    const char* name;
    std::function<std::string(const std::string&)> make;  // from the base file
    Outcome outcome;
    // May be null when the outcome's own checks say enough.
    std::function<void(const ProgramData&)> check;
};

class SettingsHandEditTest : public ::testing::Test {
  protected:
    // Two files are kept from here: `defaults_` as the first load writes it and `base_` after a
    // few matches. The order matters, as `defaults_` must be read before the results are written
    // in. The cases edit `base_`, and `defaults_` is what a fresh file must equal.
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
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

    test::TempProgramFolder folder_{"hand"};
    std::string dir_;
    std::string ini_;
    std::string defaults_;
    std::string base_;
};

// Rows 1 and 2 as written; the cases change row 3.
void expect_ranking_kept(const ProgramData& p) {
    EXPECT_EQ(p.ranking.name(1), "はなこ");
    EXPECT_EQ(p.ranking.total(1), 420);
    EXPECT_EQ(p.ranking.date(1), "2024/05/01");
    EXPECT_EQ(p.ranking.name(2), "たろう");
    EXPECT_EQ(p.ranking.total(2), 515);
    // Row 4 was never filled in and shows the default total, so an edit of row 3 must not spill
    // into it either.
    EXPECT_EQ(p.ranking.total(4), 10000);
}

TEST_F(SettingsHandEditTest, AbsurdValuesGiveTheErrorOrTheFallback) {
    const std::string digits30(30, '9');
    // 10 << 20 is 10,485,760 bytes.
    const std::string ten_mb(10 << 20, '7');
    std::string aa_10mb;
    // 5 << 20 characters of two bytes each come to the same 10 MB.
    for (int i = 0; i < 5 << 20; ++i) aa_10mb += "\x82\xA0";  // あ
    using S = const std::string&;
    // The score damaged in these cases was 420 by はなこ, and row 1 holds the same two values; a
    // repair from the best row therefore gives back what was there.
    auto best_row_is_high_score = [](const ProgramData& p) {
        EXPECT_EQ(p.ranking.high_score, 420);
        EXPECT_EQ(p.ranking.high_name, "はなこ");
    };
    // Four is the count used when the one in the file is outside its range.
    auto four_sets = [](const ProgramData& p) { EXPECT_EQ(p.characters.count, 4); };
    // The fixed seed gives the same bytes at every run. The lambda below draws from this one
    // generator, so adding or moving a random case changes the bytes of those after it.
    std::mt19937 rng(20240501);
    auto random_bytes = [&](std::size_t n, int lo, int hi) {
        std::uniform_int_distribution<int> byte(lo, hi);
        std::string out(n, '\0');
        for (char& c : out) c = static_cast<char>(byte(rng));
        return out;
    };
    // Each case gives an edit of the base file, what the load must do with it and what must be
    // read. Numbers are rounded before the range is checked, halves to even: -32768.5 becomes
    // -32768 and just fits 16 bits, and a Ninzu of 20.5 becomes 20, the highest allowed, so both
    // files are kept unchanged. A score of 1e-99 is likewise a good 0, while 1e99 is refused.
    const std::vector<HandCase> cases = {
        // "HiScore"/"Score": 24 bytes are read; numeric beyond 16 bits is the error.
        {"Score of 30 digits", [&](S b) { return edit(b, "Score=420", "Score=" + digits30); },
         Outcome::Repaired, best_row_is_high_score},
        {"Score 1e99", [](S b) { return edit(b, "Score=420", "Score=1e99"); }, Outcome::Repaired,
         best_row_is_high_score},
        {"Score -1e99", [](S b) { return edit(b, "Score=420", "Score=-1e99"); }, Outcome::Repaired,
         best_row_is_high_score},
        {"Score 1e999 (beyond double)", [](S b) { return edit(b, "Score=420", "Score=1e999"); },
         Outcome::Repaired, best_row_is_high_score},
        {"file of 10 MB", [&](S b) { return edit(b, "Score=420", "Score=" + ten_mb); },
         Outcome::SetAside, nullptr},
        {"Score 1e-99", [](S b) { return edit(b, "Score=420", "Score=1e-99"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, 0); }},
        {"Score -32768.5 rounds to even",
         [](S b) { return edit(b, "Score=420", "Score=-32768.5"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, -32768); }},
        {"Score with a NUL inside",
         [](S b) { return edit(b, "Score=420", "Score=1"s + '\0' + "2"); }, Outcome::Repaired,
         best_row_is_high_score},
        {"Score nan", [](S b) { return edit(b, "Score=420", "Score=nan"); }, Outcome::Repaired,
         best_row_is_high_score},
        {"Score 0x10", [](S b) { return edit(b, "Score=420", "Score=0x10"); }, Outcome::Repaired,
         best_row_is_high_score},
        {"Score full-width digits",
         [](S b) { return edit(b, "Score=420", "Score=" + sjis("４２０")); }, Outcome::Repaired,
         best_row_is_high_score},

        // "Lank"n/"Ten": 9 bytes are read, so a longer number is cut, not refused.
        {"Ten of 11 digits is cut to 9", [](S b) { return edit(b, "Ten=1230", "Ten=12345678901"); },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.ranking.total(3), 123456789); }},
        {"Ten 1e99", [](S b) { return edit(b, "Ten=1230", "Ten=1e99"); }, Outcome::Repaired,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.total(3), 10000); }},
        {"Ten negative", [](S b) { return edit(b, "Ten=1230", "Ten=-5"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.total(3), -5); }},

        // "Mentu"/"Ninzu": 4 to 20.
        {"Ninzu negative", [](S b) { return edit(b, "Ninzu=5", "Ninzu=-5"); }, Outcome::Repaired,
         four_sets},
        {"Ninzu 0", [](S b) { return edit(b, "Ninzu=5", "Ninzu=0"); }, Outcome::Repaired,
         four_sets},
        {"Ninzu huge", [](S b) { return edit(b, "Ninzu=5", "Ninzu=99999999999999"); },
         Outcome::Repaired, four_sets},
        {"Ninzu 20.5 rounds to even", [](S b) { return edit(b, "Ninzu=5", "Ninzu=20.5"); },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.characters.count, 20); }},
        {"Ninzu with blanks", [](S b) { return edit(b, "Ninzu=5", "Ninzu = \t6  "); },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.characters.count, 6); }},

        // "Sanka"m/"Sex": the first digit of the number.
        {"Sex 99", [](S b) { return edit(b, "Sex=2", "Sex=99"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.characters.sex(5), 9); }},
        {"Sex 1e99", [](S b) { return edit(b, "Sex=2", "Sex=1e99"); }, Outcome::Repaired,
         [](const ProgramData& p) { EXPECT_EQ(p.characters.sex(5), 1); }},

        // Long values are cut to their buffers.
        {"Player of 64 KB",
         [](S b) { return edit(b, sjis("Player=はなこ"), "Player=" + std::string(1 << 16, '7')); },
         Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_name, std::string(254, '7')); }},
        {"Kotoba1 of 10 MB of double-byte characters",
         [&](S b) { return edit(b, sjis("Kotoba1=しちゃおっと！"), "Kotoba1=" + aa_10mb); },
         Outcome::SetAside, nullptr},
        {"Kotoba1 of 2,000 characters is read whole",
         [&](S b) {
             // 4000 bytes are 2000 characters of two bytes, so the cut does not split one.
             return edit(b, sjis("Kotoba1=しちゃおっと！"), "Kotoba1=" + aa_10mb.substr(0, 4000));
         },
         Outcome::Kept,
         [](const ProgramData& p) {
             // What is read back is UTF-8, so the expected text is built from the literal and not
             // from the bytes put in the file.
             std::string want;
             for (int i = 0; i < 2000; ++i) want += "あ";
             EXPECT_EQ(p.lines.female(1), want);
         }},
        {"Set name cut inside a double-byte character",
         [](S b) { return edit(b, sjis("Name=ごばん"), sjis("Name=ごばんです")); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.characters.name(5), "ごばんで"); }},

        // NUL and bytes that are no CP932.
        {"NUL line between sections",
         [](S b) { return edit(b, "[Lank2]", std::string(3, '\0') + "\r\n[Lank2]"); },
         Outcome::Kept, nullptr},
        {"NUL and broken bytes in a ranking name",
         [](S b) { return edit(b, sjis("Name=さぶろう"), "Name=\x85\x40"s + '\0' + "\xFF"); },
         Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.name(3), "\uFFFD"s + '\0' + "\uFFFD"); }},

        // Sections: names without regard to case or blanks; the first of duplicates counts.
        {"odd spacing and case of names",
         [](S b) {
             // Two edits in one: the section gets blanks and another case, and so does its key, to
             // show that both are matched loosely.
             return edit(edit(b, "[HiScore]", "  [ hISCORE ]  "), "Score=420", " SCORE =  420 ");
         },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, 420); }},
        {"section without its closing bracket",
         [](S b) { return edit(b, "[HiScore]", "[HiScore"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, 420); }},
        {"duplicated sections: the first counts",
         [](S b) {
             // The copies go at the end, behind the real sections. Their values would show if they
             // counted: a high score of 7, and a Ninzu of 99, which is out of range and would
             // bring a repair. The last section is in lower case, so it is a duplicate only
             // because case does not matter.
             return b + "[HiScore]\r\nScore=7\r\n[Lank1]\r\nTen=1\r\n[mentu]\r\nNinzu=99\r\n";
         },
         Outcome::Kept,
         [](const ProgramData& p) {
             EXPECT_EQ(p.ranking.high_score, 420);
             EXPECT_EQ(p.characters.count, 5);
         }},
        {"duplicated key: the first counts",
         [](S b) { return edit(b, "Ninzu=5", "Ninzu=5\r\nNinzu=21"); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.characters.count, 5); }},

        // Other editors.
        {"saved as UTF-8 with a byte order mark",
         [](S b) { return "\xEF\xBB\xBF" + cp932::to_utf8(b); }, Outcome::Kept,
         [](const ProgramData& p) { EXPECT_EQ(p.characters.name(5), "ごばん"); }},
        {"LF line ends",
         [](S b) {
             std::string s;
             for (char c : b) {
                 // Dropping each CR leaves LF alone as the line end.
                 if (c != '\r') s += c;
             }
             return s;
         },
         Outcome::Kept, nullptr},

        // A lost high score is repaired from the best row; nothing else is touched.
        {"no [HiScore] section",
         [](S b) { return edit(b, "[HiScore]", "[Memo]\r\nNote=mine\r\n[Old]"); },
         Outcome::Repaired, best_row_is_high_score},
        {"section name with a blank inside", [](S b) { return edit(b, "[HiScore]", "[Hi Score]"); },
         Outcome::Repaired, best_row_is_high_score},
        {"stray bytes before [HiScore]",
         [](S b) { return edit(b, "[HiScore]", "\xEF\xBF[HiScore]"); }, Outcome::Repaired,
         best_row_is_high_score},
        {"saved as UTF-16", [](S b) { return "\xFF\xFE" + utf16le(cp932::to_utf8(b)); },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.characters.name(5), "ごばん"); }},
        {"saved as UTF-8 without a byte order mark", [](S b) { return cp932::to_utf8(b); },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.characters.name(5), "ごばん"); }},
        {"CR line ends",
         [](S b) {
             std::string s;
             for (char c : b) {
                 // The reverse of the LF case: CR alone ends the lines.
                 if (c != '\n') s += c;
             }
             return s;
         },
         Outcome::Kept, [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, 420); }},
        {"empty file", [](S) { return std::string(); }, Outcome::Defaults, nullptr},
        {"only NUL bytes", [](S) { return std::string(4096, '\0'); }, Outcome::SetAside, nullptr},

        // Data that is no text is set aside, not "repaired" with keys added to it; what an
        // editor or a person leaves in a text is not.
        {"20 KB of random bytes", [&](S) { return random_bytes(20 << 10, 0, 255); },
         Outcome::SetAside, nullptr},
        {"200 random bytes", [&](S) { return random_bytes(200, 0, 255); }, Outcome::SetAside,
         nullptr},
        {"4 KB of random 7-bit bytes", [&](S) { return random_bytes(4096, 0, 127); },
         Outcome::SetAside, nullptr},
        {"keys of bytes neither CP932 nor UTF-8 has",
         [&](S) {
             // Random high bytes are mostly CP932 double-byte characters; these never are.
             const std::string never = "\x80\xA0\xFD\xFE\xFF";
             std::string s;
             for (int i = 0; i < 20; ++i) {
                 s += "K" + std::to_string(i) + "=";
                 // The random numbers 0 to 4 are used as indexes into the five bytes of `never`,
                 // so no other byte can get into a value.
                 for (char c : random_bytes(20, 0, 4)) s += never[static_cast<std::size_t>(c)];
                 s += "\r\n";
             }
             return s;
         },
         Outcome::SetAside, nullptr},
        {"a text of other lines than keys",
         [](S) {
             // Eight lines of prose and one section name, with no key in any of them: readable as
             // text, but not as settings.
             std::string s;
             for (int i = 0; i < 8; ++i) s += sjis("今日は晴れ。カードを配る。") + "\r\n";
             return s + "[Memo]\r\n";
         },
         Outcome::SetAside, nullptr},
        {"DOS end-of-file mark", [](S b) { return b + "\x1A"; }, Outcome::Kept, nullptr},
        {"control bytes in a line",
         [](S b) { return edit(b, "Ninzu=5", "Ninzu=5\r\n\x1B[0m\x0C"); }, Outcome::Kept, nullptr},
        {"notes without comment marks",
         [](S b) { return edit(b, "[Lank1]", sjis("メモ: 先週の成績\r\n今週も遊ぶ\r\n[Lank1]")); },
         Outcome::Kept, nullptr},
    };

    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copy or the set-aside file of the case before, or the count of files at the
        // end would be wrong.
        for (const auto& e : fs::directory_iterator(dir_ + "/help")) {
            if (e.path() != ini_) fs::remove(e.path());
        }
        const std::string file = c.make(base_);
        put(ini_, file);
        ProgramData p;
        p.program_dir = dir_;
        LoadReport report;
        // The load succeeds in all four outcomes, also when the file could not be used; what
        // happened is told by the report.
        ASSERT_EQ(load_settings(p, &report), LoadResult::Ok);
        const std::string after = slurp(ini_);
        std::size_t files = 1;
        switch (c.outcome) {
            case Outcome::Kept:
                // EXPECT_TRUE on the comparison keeps a failure from printing whole files, some of
                // them 10 MB long.
                EXPECT_TRUE(after == file) << "the load changed the file";
                // An unchanged file must also be a silent one: the player is told nothing.
                EXPECT_FALSE(report.has_news());
                expect_ranking_kept(p);
                break;
            case Outcome::Repaired:
                EXPECT_FALSE(report.repairs.empty());
                // The copy must hold the file byte for byte as it was before the repair, with the
                // broken value in it.
                EXPECT_TRUE(slurp(ini_ + ".bak") == file) << "no copy of the file as it was";
                // The message to the player names the copy, so that the old values can be found
                // again.
                EXPECT_NE(settings_repair_text(p, report).find(ini_ + ".bak"), std::string::npos);
                expect_ranking_kept(p);
                files = 2;
                break;
            case Outcome::SetAside:
                // The path is used in the next line, so an empty one has to stop the test here.
                ASSERT_FALSE(report.set_aside_path.empty());
                EXPECT_TRUE(slurp(report.set_aside_path) == file) << "the file was not kept";
                // The fresh file equals what a first start writes. The ranking is not checked in
                // this case: the rows are in the file set aside and not in the loaded data.
                EXPECT_EQ(after, defaults_);
                files = 2;
                break;
            case Outcome::Defaults:
                // The empty file is filled in place with no second file made, so `files` stays 1.
                EXPECT_EQ(after, defaults_);
                break;
        }
        if (c.check) c.check(p);
        // One file in help/ when the settings were kept or written anew, two when a copy or a
        // set-aside file lies beside them.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/help"), {}),
                  files);  // no leftovers
        // A second start finds nothing left to repair.
        LoadReport again;
        ProgramData q;
        q.program_dir = dir_;
        ASSERT_EQ(load_settings(q, &again), LoadResult::Ok);
        // The first repair is printed as a hint; the test for an empty list comes first because
        // `repairs[0]` needs an entry.
        EXPECT_FALSE(again.has_news()) << (again.repairs.empty() ? "" : again.repairs[0]);
    }
}

// A repair changes the broken value in place and leaves every other line the person wrote.
TEST_F(SettingsHandEditTest, RepairKeepsEveryOtherLine) {
    const std::string notes = "; my notes\r\n[Memo]\r\nNote=mine\r\n";
    // The empty score is the one thing broken. The repair takes 420 from the best row, which is
    // what `base_` had, so the file must come out as the notes followed by `base_`, byte for byte.
    put(ini_, notes + edit(base_, "Score=420", "Score="));
    ProgramData p;
    p.program_dir = dir_;
    ASSERT_EQ(load_settings(p), LoadResult::Ok);
    EXPECT_EQ(slurp(ini_), notes + base_);
}

}  // namespace
}  // namespace kavalo
