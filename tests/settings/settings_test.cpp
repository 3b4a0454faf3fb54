/*
 * Tests the settings file on two levels: single values found by section and key in an INI file
 * kept as CP932 or, behind a byte order mark, as UTF-8, and the load of the whole file into
 * ProgramData with its defaults, repairs and failures. Most tests put raw bytes or single values
 * on disk, call the code, then compare the results in memory and the file byte for byte.
 * load_settings makes the file when it is missing and fills in ini_path, so tests that use that
 * path load first. The write fault hook outlives a single call, so the fixture clears it after
 * each test.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "common/files.h"
#include "common/other_user.h"
#include "common/program_folder.h"
#include "settings/cp932.h"

namespace kavalo {
namespace {

namespace fs = std::filesystem;

using test::put;
using test::slurp;

// gtest builds a new object of this class for every test, so each one starts with its own program
// folder and no settings file. Tests that need the default file get it from their first
// load_settings call.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body. With an empty path, ini_ would
        // become /help/Kavalo.ini at the root of the file system.
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        pd_.program_dir = dir_;
        ini_ = dir_ + "/help/Kavalo.ini";
    }
    // Takes back what a test may leave set outside its own variables: the fault hook and the mode
    // of the help folder. gtest also calls this after a failed ASSERT, so a test may stop halfway
    // without breaking the next one.
    void TearDown() override {
        set_write_fault_hook(nullptr);
        chmod((dir_ + "/help").c_str(), 0755);
    }
    // The order of a directory listing is unspecified, so callers compare either the number of
    // names or a list with a single name. The iterator throws if the help folder does not exist.
    std::vector<std::string> help_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_ + "/help")) {
            names.push_back(e.path().filename());
        }
        return names;
    }

    test::TempProgramFolder folder_{"settings"};
    std::string dir_;
    std::string ini_;
    // Starts with program_dir alone; load_settings derives ini_path from it.
    ProgramData pd_;
};

// --- the profile layer

struct ReadCase {
    const char* name;
    // Raw bytes as they lie on disk. Escapes such as \x82\xA0 are CP932, and plain Japanese text
    // in a case is UTF-8 and needs the byte order mark in front.
    std::string file;
    const char* section;
    const char* key;
    // Counts one place for a terminator, as a C buffer would: 100 leaves room for 99 bytes of
    // value.
    int buffer;
    std::string want;
    // Bytes the value takes in CP932, not in the UTF-8 string handed back: ぽこみ is 9 bytes long in
    // out but counts as 6.
    int want_bytes;
};

// Names match without regard to case, and a lookup stops at the first matching section and the
// first matching key in it. If that section lacks the key, a later section of the same name does
// not help.
TEST_F(SettingsTest, ProfileReadTable) {
    const std::string a120(120, 'a');
    // With a buffer of 100 there is room for 99 bytes: 98 letters and the lead byte 82 of the next
    // character. Half a character must not come back, so the result is 98 bytes.
    const std::string a98(98, 'a');
    // 262144 characters. The first use is a line without an equals sign, which must be passed over
    // without ending the section; the second is a value cut to 9 bytes.
    const std::string long_line(1 << 18, 'x');
    // In the case of invalid bytes, 81 has no valid trail byte and becomes one mark, the blank and
    // x stay, FF is a second mark, and the pair 85 40 is a third mark that counts two bytes:
    // 1+1+1+1+2 = 6. In the last case a buffer of 6 leaves 5 bytes, so two characters of two bytes
    // fit and the count is 4.
    const std::vector<ReadCase> cases = {
        {"case and first duplicate win",
         "[hiscore]\r\nSCORE=1\r\nscore=2\r\n[HISCORE]\r\nScore=3\r\n", "HiScore", "Score", 25, "1",
         1},
        {"only the first of duplicate sections is searched", "[S]\r\nA=1\r\n[s]\r\nB=2\r\n", "S",
         "B", 25, "", 0},
        {"blanks around name and value", "[ S ]\r\n\t Key  =  val ue \t\r\n", "s", "KEY", 25,
         "val ue", 6},
        {"lines before any section belong to none", "K=0\n[S]\nK=1", "S", "K", 25, "1", 1},
        {"LF only, no final newline", "[S]\nX=1\nK=ok", "S", "K", 25, "ok", 2},
        {"value cut to buffer less one", "[S]\r\nK=" + a120 + "\r\n", "S", "K", 100,
         a120.substr(0, 99), 99},
        {"cut never splits a double-byte character", "[S]\r\nK=" + a98 + "\x82\xA0\r\n", "S", "K",
         100, a98, 98},
        {"trail byte 0x5D is not a bracket", "[\x83\x5D]\r\nK=\x95\x5C\r\n", "ゾ", "K", 25, "表",
         2},
        {"invalid bytes become U+FFFD", "[S]\r\nK=\x81\x20x\xFF\x85\x40\r\n", "S", "K", 25,
         "\uFFFD x\uFFFD\uFFFD", 6},
        {"very long line", "[S]\n" + long_line + "\nK=" + long_line, "S", "K", 10,
         long_line.substr(0, 9), 9},
        {"empty value", "[S]\r\nK=\r\n", "S", "K", 25, "", 0},
        {"missing key", "[S]\r\nK=1\r\n", "S", "L", 25, "", 0},
        {"UTF-8 BOM: read as UTF-8", "\xEF\xBB\xBF[S]\r\nK=ぽこみ\r\n", "S", "K", 25, "ぽこみ", 6},
        {"UTF-8 BOM: buffer counts CP932 bytes", "\xEF\xBB\xBF[S]\r\nK=ぽこみ\r\n", "S", "K", 6,
         "ぽこ", 4},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        put(ini_, c.file);
        // Filled beforehand so that the cases wanting an empty string prove that out is cleared,
        // not just left alone.
        std::string out = "junk";
        EXPECT_EQ(get_profile_string(c.section, c.key, out, c.buffer, ini_), c.want_bytes);
        EXPECT_EQ(out, c.want);
    }
    // A file that does not exist reads like a missing key: 0 bytes and a cleared string.
    std::string out = "junk";
    EXPECT_EQ(get_profile_string("S", "K", out, 25, dir_ + "/help/none.ini"), 0);
    EXPECT_EQ(out, "");
}

struct WriteCase {
    const char* name;
    // An empty string means that there is no file at all before the write.
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    // The whole file, so a change to any other byte fails the case.
    std::string after;
};

// A write keeps the text up to and including the equals sign, with its indentation and spelling,
// and replaces what follows: "  Name = old value" becomes "  Name =new". Comments, blank lines and
// other sections stay as they are.
TEST_F(SettingsTest, ProfileWriteChangesOnlyItsValue) {
    // Name stands in two sections, so a write that ignored the section would hit [Other] first.
    // The blank line before [Tail] shows where a new key goes: behind Ten=5, ahead of the blank
    // line.
    const std::string hand =
        "; written by hand\r\n"
        "[Other]\r\n"
        "Name=keep\r\n"
        "\r\n"
        "[Lank1]\r\n"
        "  Name = old value\r\n"
        "; note\r\n"
        "Ten=5\r\n"
        "\r\n"
        "[Tail]\r\n"
        "X=1\r\n";
    // Added lines take the line ends the file already uses, and a last line without one gets it
    // first. A line break inside a value becomes blanks, one for CR and one for LF, since it would
    // otherwise start a new line of the file. Where broken bytes keep the file in CP932, é is
    // stored as a question mark and U+FFFD as the byte FF, while the old bytes FC FC survive.
    const std::vector<WriteCase> cases = {
        {"value replaced in place", hand, "lank1", "NAME", "new",
         "; written by hand\r\n[Other]\r\nName=keep\r\n\r\n[Lank1]\r\n  Name =new\r\n; "
         "note\r\nTen=5\r\n\r\n[Tail]\r\nX=1\r\n"},
        {"new key after the section's last line", hand, "Lank1", "Date", "d",
         "; written by hand\r\n[Other]\r\nName=keep\r\n\r\n[Lank1]\r\n  Name = old value\r\n; "
         "note\r\nTen=5\r\nDate=d\r\n\r\n[Tail]\r\nX=1\r\n"},
        {"new section appended", hand, "New", "K", "", hand + "[New]\r\nK=\r\n"},
        {"LF file without final newline", "[S]\nA=1", "T", "K", "v", "[S]\nA=1\n[T]\nK=v\n"},
        {"last line of section without newline", "[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n"},
        {"first of duplicates written", "[s]\r\nK=1\r\nk=2\r\n[S]\r\nK=3\r\n", "S", "K", "9",
         "[s]\r\nK=9\r\nk=2\r\n[S]\r\nK=3\r\n"},
        {"new file uses CR LF", "", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"a value stays one line", "", "S", "K", "a\r\nb", "[S]\r\nK=a  b\r\n"},
        {"a value CP932 cannot hold makes the file UTF-8", "[S]\r\nA=\x82\xDB\r\n", "S", "K", "é",
         "\xEF\xBB\xBF[S]\r\nA=ぽ\r\nK=é\r\n"},
        // In CP932 these two characters are F0 AB 9A 91, which is also one UTF-8 character.
        {"CP932 bytes that would read as UTF-8 make the file UTF-8", "[S]\r\nA=1\r\n", "S", "K",
         "\uE06A囁", "\xEF\xBB\xBF[S]\r\nA=1\r\nK=\uE06A囁\r\n"},
        {"a CP932 file with broken bytes stays CP932", "[S]\r\nA=\xFC\xFC\x82\xDB\r\n", "S", "K",
         "é\uFFFDぽ", "[S]\r\nA=\xFC\xFC\x82\xDB\r\nK=?\xFF\x82\xDB\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the cases with an empty before would write into the file of the previous
        // case.
        fs::remove(ini_);
        if (!c.before.empty()) put(ini_, c.before);
        EXPECT_TRUE(write_profile_string(c.section, c.key, c.value, ini_));
        EXPECT_EQ(slurp(ini_), c.after);
    }
}

// The second text holds characters whose trail byte is 5C, the ASCII backslash, and half-width
// katakana of one byte. It takes 6 x 2 + 2 = 14 bytes on disk against 24 in UTF-8, so a count
// taken from the wrong encoding shows up.
TEST_F(SettingsTest, Cp932OnDiskRoundTrip) {
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"ぽこみ", "\x82\xDB\x82\xB1\x82\xDD"},
        {"表示ソフト。ｶﾝ", "\x95\x5C\x8E\xA6\x83\x5C\x83\x74\x83\x67\x81\x42\xB6\xDD"},
        {"７を出しちゃおっと！",
         "\x82\x56\x82\xF0\x8F\x6F\x82\xB5\x82\xBF\x82\xE1\x82\xA8\x82"
         "\xC1\x82\xC6\x81\x49"},
    };
    // Grows in step with the writes, because each new key goes to the end of its section.
    std::string want;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string key = "Kotoba" + std::to_string(i + 1);
        ASSERT_TRUE(write_profile_string("Serifu", key, lines[i].first, ini_));
        want += key + "=" + lines[i].second + "\r\n";
    }
    EXPECT_EQ(slurp(ini_), "[Serifu]\r\n" + want);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string out;
        const std::string key = "Kotoba" + std::to_string(i + 1);
        EXPECT_EQ(get_profile_string("Serifu", key, out, 100, ini_),
                  static_cast<int>(lines[i].second.size()));
        EXPECT_EQ(out, lines[i].first);
    }
}

// The value added here would fit in CP932 too. The byte order mark decides the encoding, and the
// new line ends in LF like the others.
TEST_F(SettingsTest, Utf8BomFileStaysUtf8) {
    put(ini_, "\xEF\xBB\xBF[S]\nA=ぽ\n");
    ASSERT_TRUE(write_profile_string("S", "B", "こみ", ini_));
    EXPECT_EQ(slurp(ini_), "\xEF\xBB\xBF[S]\nA=ぽ\nB=こみ\n");
}

// A crash between writing the temporary file and the rename: the child dies right there.
TEST_F(SettingsTest, CrashDuringWriteKeepsTheOldFile) {
    // Writes the default file, which is the old content that has to survive.
    ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
    const std::string before = slurp(ini_);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hook runs in the child in the middle of the write. _exit skips destructors and exit
        // handlers, so the child's copy of the fixture does nothing to the folder the parent still
        // uses.
        set_write_fault_hook([](const std::string&) -> bool { _exit(0); });
        // Would empty the Score value if it got through, which the comparison with before would
        // reveal.
        write_profile_string("HiScore", "Score", "", ini_);
        _exit(1);  // not reached: the hook ends the child
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 0 comes from the hook alone. A write that returned without calling it ends in status
    // 1, and the checks below would then prove nothing about a crash.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(slurp(ini_), before);
    EXPECT_EQ(help_files().size(), 2u);  // the settings file and the abandoned temporary file
    // A new object, so that no value from the first load can hide a failed read.
    ProgramData again;
    again.program_dir = dir_;
    EXPECT_EQ(load_settings(again), LoadResult::Ok);
    EXPECT_EQ(slurp(ini_), before);  // still read as it was, not rewritten with defaults
}

// A hook that returns false makes the write fail while the process lives on. Unlike after a crash,
// the writer can then clear up, so no temporary file may remain.
TEST_F(SettingsTest, FailedWriteReportsAndLeavesNothing) {
    put(ini_, "[S]\r\nK=1\r\n");
    set_write_fault_hook([](const std::string&) { return false; });
    EXPECT_FALSE(write_profile_string("S", "K", "2", ini_));
    EXPECT_EQ(slurp(ini_), "[S]\r\nK=1\r\n");
    EXPECT_EQ(help_files(), std::vector<std::string>{"Kavalo.ini"});
}

TEST_F(SettingsTest, UncreatableFileEndsInTheError) {
    fs::remove_all(dir_ + "/help");
    EXPECT_EQ(load_settings(pd_), LoadResult::Ok);  // a missing help folder is made
    EXPECT_TRUE(fs::exists(ini_));
    fs::remove_all(dir_ + "/help");
    // A plain file now holds the name of the folder, so the folder can neither be found nor made.
    put(dir_ + "/help", "");
    LoadReport report;
    EXPECT_EQ(load_settings(pd_, &report), LoadResult::Error);  // "help" is a file
    EXPECT_FALSE(report.error_reason.empty());
    EXPECT_NE(settings_error_text(pd_, report).find(ini_), std::string::npos);
}

// Permissions bind the person, not root: as root the checks run as an unprivileged user.
TEST_F(SettingsTest, PermissionsAreRespected) {
    const std::string help = dir_ + "/help";
    // The callback collects its complaints in a string and returns it; the test passes if that
    // string is empty. Modes are changed and put back inside it, because later steps need the
    // folder or file usable again.
    const auto problems = test::as_unprivileged_user(dir_, [&] {
        std::string out;
        auto check = [&](bool ok, const std::string& what) {
            if (!ok) out += what + "\n";
        };
        {
            // Mode 0555 lets the folder be listed and entered, but no file can be created in it.
            // No settings file exists yet, so the load cannot write its defaults.
            chmod(help.c_str(), 0555);
            check(load_settings(pd_) == LoadResult::Error, "read-only help folder: no error");
            check(!fs::exists(ini_), "read-only help folder: a file was made");
            chmod(help.c_str(), 0755);
        }
        // A file (or folder) this user may not read is never set aside nor replaced: its
        // ranking is still in it. The person is told which file and why, and may try again.
        struct Unreadable {
            const char* name;
            const char* file;
            mode_t mode;
        };
        // Three ways for a read to fail: no rights at all, a file that may be written but not
        // read, and a folder without the search bit, whose files cannot be opened whatever their
        // own mode. In the second case the load could overwrite the file, which is what must not
        // happen.
        for (const Unreadable& c : {Unreadable{"file of mode 000", ini_.c_str(), 0},
                                    Unreadable{"write-only file", ini_.c_str(), 0200},
                                    Unreadable{"unsearchable folder", help.c_str(), 0666}}) {
            const std::string name = c.name;
            fs::remove(ini_);
            ProgramData first = pd_;
            check(load_settings(first) == LoadResult::Ok, name + ": defaults not written");
            // Gives the file a row that differs from the defaults, so that replacing it with a
            // default file would be noticed.
            check(write_profile_strings({{"Lank1", "Name", "kept"}, {"Lank1", "Ten", "5"}}, ini_),
                  name + ": ranking row not written");
            // Has to be read before the chmod takes the right to do so away.
            const std::string before = slurp(ini_);
            chmod(c.file, c.mode);
            // A copy, so that each case loads into the same starting state. The retry below reuses
            // this object after its failed load.
            ProgramData p = pd_;
            LoadReport report;
            check(load_settings(p, &report) == LoadResult::Error, name + ": no error");
            check(report.may_retry, name + ": no retry offered");
            check(report.set_aside_path.empty(), name + ": set aside");
            check(report.error_reason.find("許可されていません") != std::string::npos,
                  name + ": reason " + report.error_reason);
            const std::string text = settings_retry_text(p, report);
            check(text.find(ini_) != std::string::npos &&
                      text.find(report.error_reason) != std::string::npos,
                  name + ": the text names neither file nor reason: " + text);
            // Restored before the checks, which have to list the folder and read the file
            // themselves. The comparison is by content, since ini_ is a std::string: the file gets
            // 0600, the folder 0755.
            chmod(c.file, c.file == ini_ ? 0600 : 0755);
            check(help_files() == std::vector<std::string>{"Kavalo.ini"},
                  name + ": files beside it were made or moved");
            check(slurp(ini_) == before, name + ": file changed");
            // The retry, once the person has mended the permissions.
            LoadReport again;
            // The retry must find the row written above and have nothing to report: a repair or a
            // file set aside would mean that the failed load had changed something.
            check(load_settings(p, &again) == LoadResult::Ok && p.ranking.name(1) == "kept" &&
                      p.ranking.total(1) == 5 && !again.has_news(),
                  name + ": the retry did not read the file as it was");
        }
        {
            // A repair that cannot be written holds for this run and says so.
            put(ini_, "[HiScore]\r\nScore=\r\n");
            // The folder stays writable here, so a temporary file renamed over this one would
            // succeed in spite of mode 0444. The load must respect the mode of the file itself: it
            // returns Ok with the repaired value in memory, sets repair_not_saved and leaves the
            // bytes alone.
            chmod(ini_.c_str(), 0444);
            LoadReport report;
            check(load_settings(pd_, &report) == LoadResult::Ok && report.repair_not_saved,
                  "read-only file: repair not held in memory");
            check(slurp(ini_) == "[HiScore]\r\nScore=\r\n", "read-only file: replaced");
        }
        return out;
    });
    // An empty result means that the checks did not run, which is different from an empty list of
    // problems.
    if (!problems) GTEST_SKIP() << "no unprivileged user to be had here";
    EXPECT_EQ(*problems, "");
}

// --- the settings

TEST_F(SettingsTest, FreshFileHasEveryDefaultInOrder) {
    ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
    EXPECT_EQ(pd_.ini_path, ini_);

    // Layout: every section and key in order, CR LF line ends.
    std::vector<std::string> want;
    auto section = [&](const std::string& s, std::initializer_list<std::string> keys) {
        want.push_back("[" + s + "]");
        for (const auto& k : keys) want.push_back(k);
    };
    section("HiScore", {"Player", "Score"});
    for (int n = 1; n <= 10; ++n)
        section("Lank" + std::to_string(n), {"Name", "Ten", "Date", "Time"});
    section("Mentu", {"Ninzu"});
    // Twenty sets are laid out although a fresh file uses four, so raising Ninzu finds its keys
    // already there.
    for (int m = 1; m <= 20; ++m) {
        section("Sanka" + std::to_string(m), {"Name", "Gazo1", "Gazo2", "Gazo3", "Gazo4", "Sex"});
    }
    want.push_back("[Serifu]");
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 22, 23, 24, 25, 26, 27, 28, 29}) {
        want.push_back("Kotoba" + std::to_string(n));
    }
    section("Saundo", {"Oto1", "Oto2", "Oto3", "Oto4", "Oto5", "Oto6", "Oto7"});
    section("Active", {"Ocx_Flg"});

    const std::string raw = slurp(ini_);
    // With a line end at the very end, getline yields no unfinished last line, and the check for a
    // carriage return below holds for the last line too.
    ASSERT_TRUE(raw.ends_with("\r\n"));
    std::vector<std::string> got;
    std::istringstream in(cp932::to_utf8(raw));
    for (std::string line; std::getline(in, line);) {
        ASSERT_TRUE(line.ends_with('\r'));
        line.pop_back();
        // Keeps section headers whole and cuts the others before the equals sign, so only names
        // and their order are compared here.
        got.push_back(line.starts_with('[') ? line : line.substr(0, line.find('=')));
    }
    // 224 lines in all: 3 for HiScore, 50 for the ten rows, 2 for Mentu, 140 for the twenty sets,
    // 19 for Serifu, 8 for Saundo and 2 for Active.
    EXPECT_EQ(got, want);

    // Values, on disk and in memory.
    auto value = [&](const char* s, const char* k) {
        std::string out;
        get_profile_string(s, k, out, 255, ini_);
        return out;
    };
    EXPECT_EQ(value("HiScore", "Player"), "???");
    EXPECT_EQ(value("HiScore", "Score"), "10000");
    EXPECT_EQ(value("Lank10", "Ten"), "");
    EXPECT_EQ(value("Sanka5", "Sex"), "");
    EXPECT_EQ(value("Active", "Ocx_Flg"), "1");
    EXPECT_EQ(pd_.ranking.high_score, 10000);
    EXPECT_EQ(pd_.ranking.high_name, "???");
    // An empty Ten on disk stands for 10000 in memory, and that is no error: a fresh file has such
    // rows and needs no repair.
    EXPECT_EQ(pd_.ranking.total(1), 10000);
    EXPECT_EQ(pd_.ranking.name(10), "");
    EXPECT_EQ(pd_.characters.count, 4);
    const char* names[] = {"ぽこみ", "りせら", "ぬいか", "てろん"};
    for (int m = 1; m <= 4; ++m) {
        EXPECT_EQ(pd_.characters.name(m), names[m - 1]);
        EXPECT_EQ(pd_.characters.sex(m), 1);
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(pd_.characters.picture(m, j), dir_ + "/gazou/shojo" + std::to_string(m) +
                                                        "_0" + std::to_string(j) + ".jpg");
        }
    }
    EXPECT_EQ(pd_.lines.female(1), "しちゃおっと！");
    EXPECT_EQ(pd_.lines.female(9), "あーあ、バリシケですね。顔を洗って出直してきてね！");
    EXPECT_EQ(pd_.lines.male(1), "しておくか！");
    EXPECT_EQ(pd_.lines.male(9), "あーあ、バリシケじゃん。顔を洗って出直してきな！");
    EXPECT_EQ(pd_.sounds.file(1), dir_ + "/sound/Cafe_GM.mid");
    EXPECT_EQ(pd_.sounds.file(3), dir_ + "/sound/b02_ゲームオーバー.mid");
    EXPECT_EQ(pd_.sounds.file(7), dir_ + "/sound/katta.wav");
    EXPECT_EQ(pd_.load_state, LoadState::Read);
}

struct LoadCase {
    const char* name;
    std::vector<ProfileEntry> writes;  // applied to a fresh default file before the load
    LoadResult result;
    // Runs after the load. It gets the loaded data and may also look at the file through the paths
    // of the fixture.
    std::function<void(const ProgramData&)> check;
};

TEST_F(SettingsTest, LoadTable) {
    // One slash and 119 letters make 120 bytes, longer than the buffers of 100 used elsewhere in
    // these tests.
    const std::string path120 = "/" + std::string(119, 'p');
    // The key now holds `value` and the file as it was is kept beside it.
    auto repaired = [this](const char* section, const char* key, std::string value) {
        // Captures by value because it runs long after the outer call has returned. The two
        // pointers stay valid since they point to string literals.
        return [this, section, key, value](const ProgramData&) {
            std::string out;
            get_profile_string(section, key, out, 100, ini_);
            EXPECT_EQ(out, value) << section << "/" << key;
            EXPECT_TRUE(fs::exists(ini_ + ".bak"));
        };
    };
    // Numbers round half to even before the range check: 12.5 gives 12, 13.5 gives 14, and 32767.5
    // gives 32768, which no longer fits 16 bits and falls back to 10000. Ninzu is accepted from 4
    // to 20. An empty Ninzu or Sex just takes its default, whereas letters in them are repaired in
    // the file.
    const std::vector<LoadCase> cases = {
        {"Score letters",
         {{"HiScore", "Score", "abc"}},
         LoadResult::Ok,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, 10000); }},
        {"Score 16-bit ends",
         {{"HiScore", "Score", "-32768"}},
         LoadResult::Ok,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, -32768); }},
        {"Score 32767",
         {{"HiScore", "Score", "32767"}},
         LoadResult::Ok,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, 32767); }},
        {"Score half to even down",
         {{"HiScore", "Score", "12.5"}},
         LoadResult::Ok,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, 12); }},
        {"Score half to even up",
         {{"HiScore", "Score", "13.5"}},
         LoadResult::Ok,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_score, 14); }},
        // Unreadable values fall back to their defaults and are repaired in the file.
        {"Score 32768",
         {{"HiScore", "Score", "32768"}},
         LoadResult::Ok,
         repaired("HiScore", "Score", "10000")},
        {"Score -32769",
         {{"HiScore", "Score", "-32769"}},
         LoadResult::Ok,
         repaired("HiScore", "Score", "10000")},
        {"Score rounds out of range",
         {{"HiScore", "Score", "32767.5"}},
         LoadResult::Ok,
         repaired("HiScore", "Score", "10000")},
        {"Score exponent",
         {{"HiScore", "Score", "1e9"}},
         LoadResult::Ok,
         repaired("HiScore", "Score", "10000")},
        {"lost Score is taken from the best row",
         {{"HiScore", "Score", ""}, {"Lank1", "Ten", "420"}, {"Lank1", "Name", "はな"}},
         LoadResult::Ok,
         [&](const ProgramData& p) {
             // The other nine rows are empty and read as 10000, so 420 is the only total a game
             // has left behind.
             EXPECT_EQ(p.ranking.high_score, 420);
             EXPECT_EQ(p.ranking.total(1), 420);
             EXPECT_EQ(p.ranking.high_name, "???");  // the Player key was there
             repaired("HiScore", "Score", "420")(p);
         }},
        {"Player empty",
         {{"HiScore", "Player", ""}},
         LoadResult::Ok,
         [](const ProgramData& p) { EXPECT_EQ(p.ranking.high_name, "???"); }},
        {"Ten",
         {{"Lank2", "Ten", "250"}, {"Lank2", "Name", "たろう"}},
         LoadResult::Ok,
         [](const ProgramData& p) {
             EXPECT_EQ(p.ranking.total(2), 250);
             EXPECT_EQ(p.ranking.name(2), "たろう");
             EXPECT_EQ(p.ranking.total(3), 10000);
         }},
        {"Ten letters",
         {{"Lank4", "Ten", "x"}},
         LoadResult::Ok,
         [&](const ProgramData& p) {
             // Memory and file differ on purpose: the repaired key is empty on disk, which reads
             // as 10000.
             EXPECT_EQ(p.ranking.total(4), 10000);
             repaired("Lank4", "Ten", "")(p);
         }},
        {"Ninzu empty reads four sets",
         {{"Mentu", "Ninzu", ""}, {"Sanka5", "Name", "ご"}, {"Sanka6", "Name", "ろく"}},
         LoadResult::Ok,
         [](const ProgramData& p) {
             EXPECT_EQ(p.characters.count, 4);
             // Set 5 has a name in the file, but with a count of 4 it is not read, so the filler
             // put in before the load is still there.
             EXPECT_EQ(p.characters.name(5), "keep");
         }},
        {"Ninzu six",
         {{"Mentu", "Ninzu", "6"}, {"Sanka5", "Name", "ご"}, {"Sanka6", "Name", "ろく"}},
         LoadResult::Ok,
         [](const ProgramData& p) {
             EXPECT_EQ(p.characters.count, 6);
             EXPECT_EQ(p.characters.name(6), "ろく");
             EXPECT_EQ(p.characters.sex(6), 1);
             EXPECT_EQ(p.characters.name(7), "keep");
         }},
        {"Ninzu 20",
         {{"Mentu", "Ninzu", "20"}},
         LoadResult::Ok,
         [](const ProgramData& p) { EXPECT_EQ(p.characters.count, 20); }},
        {"Ninzu 21", {{"Mentu", "Ninzu", "21"}}, LoadResult::Ok, repaired("Mentu", "Ninzu", "4")},
        {"Ninzu 3", {{"Mentu", "Ninzu", "3"}}, LoadResult::Ok, repaired("Mentu", "Ninzu", "4")},
        {"Ninzu letters",
         {{"Mentu", "Ninzu", "four"}},
         LoadResult::Ok,
         repaired("Mentu", "Ninzu", "4")},
        {"Sex empty, 2 and 21",
         {{"Sanka1", "Sex", ""}, {"Sanka2", "Sex", "2"}, {"Sanka3", "Sex", "21"}},
         LoadResult::Ok,
         [](const ProgramData& p) {
             EXPECT_EQ(p.characters.sex(1), 1);
             EXPECT_EQ(p.characters.sex(2), 2);
             EXPECT_EQ(p.characters.sex(3), 2);
         }},
        {"Sex letters",
         {{"Sanka4", "Sex", "male"}},
         LoadResult::Ok,
         repaired("Sanka4", "Sex", "1")},
        {"Sex negative", {{"Sanka4", "Sex", "-1"}}, LoadResult::Ok, repaired("Sanka4", "Sex", "1")},
        {"Gazo of 120 bytes is read whole",
         {{"Sanka1", "Gazo1", path120}},
         LoadResult::Ok,
         [&](const ProgramData& p) { EXPECT_EQ(p.characters.picture(1, 1), path120); }},
        {"a line of 150 characters is read whole",
         {{"Serifu", "Kotoba3", std::string(150 * 3 / 3, 'a') + "あ"}},
         LoadResult::Ok,
         [&](const ProgramData& p) { EXPECT_EQ(p.lines.female(3), std::string(150, 'a') + "あ"); }},
        {"Kotoba2 is female line 2, never a male line",
         {{"Serifu", "Kotoba2", "にばん"}, {"Serifu", "Kotoba21", "おとこ"}},
         LoadResult::Ok,
         [](const ProgramData& p) {
             EXPECT_EQ(p.lines.female(2), "にばん");
             EXPECT_EQ(p.lines.male(1), "おとこ");
             // Its key is Kotoba22, which the case does not touch, so the default must still be
             // there. The text of Kotoba2 appearing here would mean that the two groups had been
             // mixed up.
             EXPECT_EQ(p.lines.male(2), "チートイツだな！");
         }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(ini_);
        // A backup left by an earlier case would let the check for a .bak file pass without a
        // repair.
        fs::remove(ini_ + ".bak");
        ProgramData fresh;
        fresh.program_dir = dir_;
        ASSERT_EQ(write_default_settings(fresh), LoadResult::Ok);
        ASSERT_TRUE(write_profile_strings(c.writes, ini_));
        ProgramData p;
        p.program_dir = dir_;
        // A filler that tells a name the load has set, even to an empty string, from one it did
        // not touch.
        p.characters.name.fill("keep");
        EXPECT_EQ(load_settings(p), c.result);
        if (c.check) c.check(p);
    }
}

TEST_F(SettingsTest, EmptyScoreIsRepairedAndEverythingElseKept) {
    ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
    ASSERT_TRUE(write_profile_strings({{"HiScore", "Score", ""},
                                       {"HiScore", "Player", "はなこ"},
                                       {"Lank1", "Name", "はなこ"},
                                       {"Lank1", "Ten", "300"},
                                       {"Mentu", "Ninzu", "5"},
                                       {"Sanka5", "Name", "ご"},
                                       {"Serifu", "Kotoba1", "べつ"}},
                                      ini_));
    // Taken after the edits, so it is both what the backup must hold and the base for the expected
    // file.
    const std::string before = slurp(ini_);
    LoadReport report;
    EXPECT_EQ(load_settings(pd_, &report), LoadResult::Ok);
    EXPECT_EQ(slurp(ini_ + ".bak"), before);
    EXPECT_EQ(report.backup_path, ini_ + ".bak");
    // Exactly one: the many empty values of the default file do not count as damage.
    ASSERT_EQ(report.repairs.size(), 1u);
    EXPECT_NE(report.repairs[0].find("Score"), std::string::npos);
    EXPECT_EQ(pd_.ranking.high_score, 300);  // from the best row
    EXPECT_EQ(pd_.ranking.high_name, "はなこ");
    EXPECT_EQ(pd_.ranking.total(1), 300);
    EXPECT_EQ(pd_.ranking.name(1), "はなこ");
    EXPECT_EQ(pd_.characters.count, 5);
    EXPECT_EQ(pd_.characters.name(5), "ご");
    EXPECT_EQ(pd_.lines.female(1), "べつ");
    // Only the repaired value differs from the file as it was.
    std::string expected = before;
    const std::size_t at = expected.find("Score=");
    // "Score=" has 6 characters, so the value goes in right behind the equals sign, where the file
    // had nothing.
    expected.insert(at + 6, "300");
    EXPECT_EQ(slurp(ini_), expected);
}

// The repair copies a ranking name with a broken double byte into the high score; the file
// must not turn into UTF-8 for it, or the name cut to its buffer keeps more marks than before.
TEST_F(SettingsTest, RepairKeepsARankingNameWithBrokenBytes) {
    put(ini_, "[Lank1]\r\nName=\x82\xDB\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\r\nTen=422\r\n");
    std::string before;
    get_profile_string("Lank1", "Name", before, 10, ini_);
    // A buffer of 10 leaves 9 bytes. ぽ takes 2 and each broken pair FC FC takes 2 and reads as one
    // mark, so three pairs fit (2 + 6 = 8) and the fourth does not.
    ASSERT_EQ(before, "ぽ\uFFFD\uFFFD\uFFFD");
    LoadReport report;
    ASSERT_EQ(load_settings(pd_, &report), LoadResult::Ok);
    EXPECT_FALSE(report.repairs.empty());
    EXPECT_EQ(pd_.ranking.name(1), before);
    EXPECT_EQ(pd_.ranking.total(1), 422);
    EXPECT_EQ(pd_.ranking.high_score, 422);
    EXPECT_EQ(pd_.ranking.high_name, before);  // its marks written back as broken bytes
    EXPECT_FALSE(slurp(ini_).starts_with("\xEF\xBB\xBF"));
}

// Only the first character counts: "0" and "0x" are rewritten to 1. With the other flags, the
// empty one included, the load must not change a byte of the file.
TEST_F(SettingsTest, OcxFlagWrittenOnlyWhenItStartsWithZero) {
    ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
    for (const char* flag : {"0", "0x", "1", "", "9"}) {
        SCOPED_TRACE(flag);
        ASSERT_TRUE(write_profile_string("Active", "Ocx_Flg", flag, ini_));
        const std::string before = slurp(ini_);
        ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
        std::string out;
        get_profile_string("Active", "Ocx_Flg", out, 100, ini_);
        if (flag[0] == '0') {
            EXPECT_EQ(out, "1");
        } else {
            EXPECT_EQ(slurp(ini_), before);
        }
    }
}

TEST_F(SettingsTest, RankingWritersAndClear) {
    ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
    // The clear at the end is measured against these bytes.
    const std::string fresh = slurp(ini_);

    pd_.ranking.high_score = 420;
    pd_.ranking.high_name = "はなこ";
    for (int n = 1; n <= 10; ++n) {
        pd_.ranking.name(n) = "名" + std::to_string(n);
        pd_.ranking.total(n) = 400 + n;
        // The remainder keeps the text at one width; row 10 gets day 00. The value is kept as
        // text, so a day that does not exist must come back unchanged.
        pd_.ranking.date(n) = "2024/05/0" + std::to_string(n % 10);
        pd_.ranking.time(n) = "12:00:0" + std::to_string(n % 10);
    }
    // The entries made with true include the high score and its name, as the read below shows.
    ASSERT_TRUE(write_profile_strings(match_result_entries(pd_, true), pd_.ini_path));
    // Loads into a second object, so the comparison is with what went through the file and not
    // with the values set above.
    ProgramData read;
    read.program_dir = dir_;
    ASSERT_EQ(load_settings(read), LoadResult::Ok);
    EXPECT_EQ(read.ranking.high_score, 420);
    EXPECT_EQ(read.ranking.high_name, "はなこ");
    EXPECT_EQ(read.ranking.name, pd_.ranking.name);
    EXPECT_EQ(read.ranking.total, pd_.ranking.total);
    EXPECT_EQ(read.ranking.date, pd_.ranking.date);
    EXPECT_EQ(read.ranking.time, pd_.ranking.time);

    // The clear writes exactly the values of a fresh file.
    ASSERT_TRUE(clear_ranking(pd_).ok);
    // Equal bytes mean that the clear also put the keys back to empty where a fresh file has them
    // empty, without moving or adding a line.
    EXPECT_EQ(slurp(ini_), fresh);
}

TEST_F(SettingsTest, MaterialsResetKeepsLinesAndRanking) {
    ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
    const std::string fresh = slurp(ini_);
    // One edit for each kind of value the reset has to bring back: the count, a name in a set
    // beyond the default four, a picture and a sound.
    const std::vector<ProfileEntry> edits = {{"Mentu", "Ninzu", "5"},
                                             {"Sanka5", "Name", "ご"},
                                             {"Sanka1", "Gazo2", "/x.jpg"},
                                             {"Saundo", "Oto4", "/y.mid"}};
    ASSERT_TRUE(write_profile_strings(edits, ini_));
    ASSERT_TRUE(
        write_profile_strings({{"Serifu", "Kotoba3", "べつ"}, {"Lank1", "Ten", "300"}}, ini_));
    const std::string kept = slurp(ini_);
    ASSERT_TRUE(reset_materials(pd_).ok);
    // Undoing the two kept edits gives the fresh file back.
    ASSERT_TRUE(write_profile_strings(
        {{"Serifu", "Kotoba3", "７を出しちゃおっと！"}, {"Lank1", "Ten", ""}}, ini_));
    // Writes replace values in place, so the file can match the fresh one byte for byte once every
    // value is back at its default.
    EXPECT_EQ(slurp(ini_), fresh);
    EXPECT_NE(kept, fresh);
}

// Half-width katakana count one byte each and full-width characters two, so あ1 gives 3. A
// character that CP932 lacks counts 1, the width of the question mark that stands in for it.
TEST(TextHelpers, AnsiByteLength) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"ぽこみ", 6}, {"abcd", 4}, {"", 0}, {"ｶﾝ", 2}, {"ﾁｰﾄｲﾂ", 5}, {"あ1", 3}, {"😀", 1}};
    for (const auto& [text, bytes] : cases) EXPECT_EQ(ansi_byte_length(text), bytes) << text;
}

// Only the first 。 gets a line break behind it, even when it ends the text: the second one in the
// first case stays as it is.
TEST(TextHelpers, BreakAfterPeriod) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"んー。次は。", "んー。\r\n次は。"},
        {"終わり。", "終わり。\r\n"},
        {"句点なし", "句点なし"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(break_after_period(in), out) << in;
}

}  // namespace
}  // namespace kavalo
