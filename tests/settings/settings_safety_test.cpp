// The player's data under bad conditions: two copies of the program, a full disk, a read-only
// folder, files that are no regular files, links, characters CP932 lacks. No ranking row may
// be lost and no failed save may pass for a good one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "common/files.h"
#include "common/program_folder.h"
#include "settings/settings.h"

namespace kavalo {
namespace {

namespace fs = std::filesystem;

using test::put;
using test::slurp;

// Enters (name, total) the way the match end does: the first row whose total is not better.
std::function<bool(ProgramData&)> enter(const std::string& name, int total) {
    return [name, total](ProgramData& pd) {
        const bool high = pd.ranking.high_score >= total;
        if (high) {
            pd.ranking.high_score = static_cast<int16_t>(total);
            pd.ranking.high_name = name;
        }
        for (int j = 1; j <= 10; ++j) {
            if (pd.ranking.total(j) < total) continue;
            for (int k = 10; k > j; --k) {
                pd.ranking.name(k) = pd.ranking.name(k - 1);
                pd.ranking.total(k) = pd.ranking.total(k - 1);
            }
            pd.ranking.name(j) = name;
            pd.ranking.total(j) = total;
            break;
        }
        return high;
    };
}

// Runs f on another thread and fails the test instead of hanging when it does not return.
// A hung call cannot be cancelled, so the whole test program ends with a failure then.
template <class F>
void within_seconds(int seconds, F f) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: hung for %d s\n", seconds);
        std::fflush(stderr);
        std::_Exit(1);
    }
    done.get();
}

class SettingsSafetyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        ini_ = settings_path(dir_);
        pd_.program_dir = dir_;
        ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
    }
    void TearDown() override {
        set_write_fault_hook(nullptr);
        set_lock_wait(std::chrono::seconds(10));
        if (mounted_) ::umount2((dir_ + "/help").c_str(), MNT_DETACH);
    }
    // A small tmpfs over help/ (only where this process may mount: root in a namespace that
    // allows it). The settings file is copied in first.
    bool mount_small_help(const char* options) {
        const std::string keep = slurp(ini_);
        if (::mount("tmpfs", (dir_ + "/help").c_str(), "tmpfs", 0, options) != 0) return false;
        mounted_ = true;
        put(ini_, keep);
        return true;
    }
    std::vector<std::string> names_in_ranking(const std::string& path) {
        ProgramData p;
        p.program_dir = dir_;
        p.ini_path = path;
        EXPECT_TRUE(read_ranking(p));
        std::vector<std::string> names;
        for (int n = 1; n <= 10; ++n) names.push_back(p.ranking.name(n));
        return names;
    }

    test::TempProgramFolder folder_{"safety"};
    std::string dir_;
    std::string ini_;
    ProgramData pd_;
    bool mounted_ = false;
};

TEST_F(SettingsSafetyTest, TwoCopiesNeverEraseEachOthersRows) {
    ProgramData other;  // a second copy that read the file at the same time
    other.program_dir = dir_;
    ASSERT_EQ(load_settings(other), LoadResult::Ok);

    ASSERT_TRUE(save_match_result(pd_, enter("first", 500)).ok);
    ASSERT_TRUE(save_match_result(other, enter("second", 300)).ok);
    EXPECT_EQ(other.ranking.name(1), "second");
    EXPECT_EQ(other.ranking.name(2), "first");  // merged into the copy's memory too
    EXPECT_EQ(other.ranking.high_score, 300);
    const auto names = names_in_ranking(ini_);
    EXPECT_EQ(names[0], "second");
    EXPECT_EQ(names[1], "first");
    EXPECT_EQ(names[2], "");
}

TEST_F(SettingsSafetyTest, ConcurrentWritersInManyProcessesKeepEveryRow) {
    // Eight processes read the file, then all enter their result at the same moment while
    // another keeps writing its lines; all eight rows must be there afterwards.
    // Each child closes its end of `loaded` once it has read the file; the parent's read of
    // it ends when all have.
    int gate[2], loaded[2];
    ASSERT_EQ(pipe(gate), 0);
    ASSERT_EQ(pipe(loaded), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 9; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(gate[1]);
            ::close(loaded[0]);
            ProgramData p;
            p.program_dir = dir_;
            const bool read_it = load_settings(p) == LoadResult::Ok;
            ::close(loaded[1]);
            if (!read_it) _exit(2);
            char c;
            while (::read(gate[0], &c, 1) > 0) {
            }  // opens when the parent closes its end
            bool ok = true;
            if (i == 8) {
                for (int k = 0; k < 20 && ok; ++k) {
                    std::array<std::string, 9> lines;
                    lines.fill("line " + std::to_string(k));
                    ok = save_lines(p, false, lines).ok;
                }
            } else {
                ok = save_match_result(p, enter("p" + std::to_string(i), 100 + i)).ok;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(loaded[1]);
    char c;
    while (::read(loaded[0], &c, 1) > 0) {
    }  // every child has read the file
    ::close(loaded[0]);
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto names = names_in_ranking(ini_);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(names[static_cast<size_t>(i)], "p" + std::to_string(i));
    ProgramData p;
    p.program_dir = dir_;
    ASSERT_EQ(load_settings(p), LoadResult::Ok);
    EXPECT_EQ(p.lines.female(1), "line 19");
}

TEST_F(SettingsSafetyTest, FullDiskIsReportedAndLosesNothing) {
    ASSERT_TRUE(save_match_result(pd_, enter("kept", 400)).ok);
    if (!mount_small_help("size=32k")) GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string before = slurp(ini_);
    put(dir_ + "/help/filler", std::string(64 << 10, 'x'));  // fills what is left

    ProgramData p = pd_;
    const SaveResult r = save_match_result(p, enter("lost", 300));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.path, ini_);
    EXPECT_NE(r.reason.find("空き容量"), std::string::npos) << r.reason;
    EXPECT_EQ(slurp(ini_), before);
    std::array<std::string, 9> lines;
    lines.fill(std::string(2000, 'z'));
    EXPECT_FALSE(save_lines(pd_, true, lines).ok);
    EXPECT_FALSE(clear_ranking(pd_).ok);
    EXPECT_EQ(slurp(ini_), before);
    EXPECT_EQ(names_in_ranking(ini_)[0], "kept");
}

TEST_F(SettingsSafetyTest, ReadOnlyFolderIsReported) {
    if (geteuid() == 0) {
        if (!mount_small_help("size=256k")) GTEST_SKIP() << "cannot mount a tmpfs here";
        ASSERT_EQ(
            ::mount("tmpfs", (dir_ + "/help").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr),
            0);
    } else {
        ASSERT_EQ(::chmod((dir_ + "/help").c_str(), 0555), 0);
        ASSERT_EQ(::chmod(ini_.c_str(), 0444), 0);
    }
    const std::string before = slurp(ini_);
    for (const SaveResult& r :
         {save_match_result(pd_, enter("x", 1)), clear_ranking(pd_), reset_materials(pd_),
          save_sounds(pd_, {}), save_character_sets(pd_, 5, {{}})}) {
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.empty());
    }
    EXPECT_EQ(slurp(ini_), before);
    // The load still works; a repair it cannot write holds for this run and says so.
    ProgramData p;
    p.program_dir = dir_;
    EXPECT_EQ(load_settings(p), LoadResult::Ok);
    if (geteuid() != 0) ::chmod((dir_ + "/help").c_str(), 0755);
}

TEST_F(SettingsSafetyTest, OnlyRegularFilesAreOpened) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"file over 1 MB", [](const std::string& p) { put(p, std::string((1 << 20) + 1, 'a')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir_ + "/help")) fs::remove_all(e.path());
        c.make(ini_);
        // A plain read and a write refuse it without blocking.
        within_seconds(10, [&] {
            std::string out;
            EXPECT_EQ(get_profile_string("HiScore", "Score", out, 25, ini_), 0);
            EXPECT_FALSE(save_sounds(pd_, {}).ok);
        });
        // The load keeps it under another name and starts a fresh file.
        ProgramData p;
        p.program_dir = dir_;
        LoadReport report;
        within_seconds(10, [&] { ASSERT_EQ(load_settings(p, &report), LoadResult::Ok); });
        ASSERT_FALSE(report.set_aside_path.empty());
        EXPECT_TRUE(fs::exists(fs::symlink_status(report.set_aside_path)));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ini_)));
        EXPECT_EQ(p.ranking.high_score, 10000);
        EXPECT_NE(settings_repair_text(p, report).find(report.set_aside_path), std::string::npos);
    }
}

// Another copy of the game that holds the lock (here a child process, stuck while it holds it):
// nothing is written without the lock; each save fails naming the lock, the file stays as it
// was, and once the lock is free a retry succeeds.
TEST_F(SettingsSafetyTest, NothingIsWrittenWithoutTheLock) {
    ASSERT_TRUE(save_match_result(pd_, enter("first", 500)).ok);
    const std::string before = slurp(ini_);
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(held[0]);
        ::close(release[1]);
        const int fd = ::open((dir_ + "/help").c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
        if (::write(held[1], "1", 1) != 1) _exit(1);
        char c;
        while (::read(release[0], &c, 1) > 0) {
        }  // until the parent closes its end
        _exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    char c = 0;
    ASSERT_EQ(::read(held[0], &c, 1), 1);  // the child holds the lock
    set_lock_wait(std::chrono::milliseconds(0));

    struct Save {
        const char* name;
        std::function<SaveResult()> save;
    };
    ProgramData p = pd_;
    const std::vector<Save> saves = {
        {"match result", [&] { return save_match_result(p, enter("second", 300)); }},
        {"ranking clear", [&] { return clear_ranking(pd_); }},
        {"lines", [&] { return save_lines(pd_, false, {}); }},
        {"profile write",
         [&] {
             return save_profile_strings({{"S", "K", "v"}}, ini_);
         }},
    };
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        const SaveResult r = s.save();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.reason.find("ロック"), std::string::npos) << r.reason;
        EXPECT_NE(r.reason.find("別のコピー"), std::string::npos) << r.reason;
        EXPECT_NE(r.reason.find(dir_ + "/help"), std::string::npos) << r.reason;
    }
    // The load neither writes nor reads on: it may be tried again.
    ProgramData loaded;
    loaded.program_dir = dir_;
    LoadReport report;
    EXPECT_EQ(load_settings(loaded, &report), LoadResult::Error);
    EXPECT_TRUE(report.may_retry);
    EXPECT_EQ(slurp(ini_), before);
    EXPECT_EQ(names_in_ranking(ini_)[0], "first");

    ::close(release[1]);  // the other copy goes on and lets the lock go
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(held[0]);
    const SaveResult retried = save_match_result(p, enter("second", 300));
    EXPECT_TRUE(retried.ok) << retried.reason;
    EXPECT_EQ(names_in_ranking(ini_)[0], "second");
    EXPECT_EQ(names_in_ranking(ini_)[1], "first");
    EXPECT_EQ(load_settings(loaded), LoadResult::Ok);
}

// A file set aside never takes the place of one set aside before, in the same second or not.
TEST_F(SettingsSafetyTest, SetAsideFilesNeverReplaceEachOther) {
    // The name of this second is taken by an earlier file (the second may turn meanwhile: then
    // the attempt is made again, at most a few times).
    bool same_second = false;
    for (int attempt = 0; attempt < 5 && !same_second; ++attempt) {
        const std::string taken = unusable_path(ini_);
        put(taken, "earlier");
        put(taken + "-2", "earlier 2");
        put(ini_, std::string(64, '\0'));  // no text: set aside by the load
        ProgramData p;
        p.program_dir = dir_;
        LoadReport report;
        ASSERT_EQ(load_settings(p, &report), LoadResult::Ok);
        ASSERT_FALSE(report.set_aside_path.empty());
        EXPECT_EQ(slurp(taken), "earlier");
        EXPECT_EQ(slurp(taken + "-2"), "earlier 2");
        EXPECT_EQ(slurp(report.set_aside_path), std::string(64, '\0'));
        same_second = report.set_aside_path.starts_with(taken);
        if (same_second) {
            EXPECT_EQ(report.set_aside_path, taken + "-3");
        }
        for (const auto& e : fs::directory_iterator(dir_ + "/help"))
            if (e.path().string() != ini_) fs::remove(e.path());
    }
    EXPECT_TRUE(same_second) << "the second turned at every attempt";

    // Whatever stands there: a folder, a link.
    fs::remove(ini_);
    fs::create_directory(ini_);
    const std::string folder = set_file_aside(ini_, "unusable");
    ASSERT_FALSE(folder.empty());
    fs::create_directory_symlink(folder, ini_);
    const std::string link = set_file_aside(ini_, "unusable");
    ASSERT_FALSE(link.empty());
    EXPECT_NE(link, folder);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(fs::symlink_status(ini_)));
    EXPECT_TRUE(set_file_aside(ini_, "unusable").empty()) << "nothing to move";
}

TEST_F(SettingsSafetyTest, SymlinkedFileIsWrittenThrough) {
    const std::string target = dir_ + "/real.ini";
    fs::rename(ini_, target);
    fs::create_symlink(target, ini_);
    ASSERT_TRUE(save_match_result(pd_, enter("linked", 250)).ok);
    EXPECT_TRUE(fs::is_symlink(ini_));
    EXPECT_EQ(names_in_ranking(target)[0], "linked");
    ProgramData p;
    p.program_dir = dir_;
    ASSERT_EQ(load_settings(p), LoadResult::Ok);
    EXPECT_EQ(p.ranking.name(1), "linked");
    EXPECT_TRUE(fs::is_symlink(ini_));
}

TEST_F(SettingsSafetyTest, ValuesCp932CannotHoldTurnTheFileIntoUtf8) {
    const std::string long_path = "/home/José/한국/" + std::string(150, 'p') + "/pic.png";
    CharacterSetUpdate set = CharacterSetUpdate::whole(pd_, 2, false);
    set.pictures[0] = long_path;
    ASSERT_TRUE(save_character_sets(pd_, std::nullopt, {set}).ok);
    std::array<std::string, 9> lines;
    for (auto& l : lines) l = std::string(150, 'w') + "한";
    ASSERT_TRUE(save_lines(pd_, false, lines).ok);

    EXPECT_TRUE(slurp(ini_).starts_with("\xEF\xBB\xBF"));
    ProgramData p;
    p.program_dir = dir_;
    LoadReport report;
    ASSERT_EQ(load_settings(p, &report), LoadResult::Ok);
    EXPECT_FALSE(report.has_news());
    EXPECT_EQ(p.characters.picture(2, 1), long_path);
    EXPECT_EQ(p.lines.female(9), lines[8]);
    EXPECT_EQ(p.characters.name(1), "ぽこみ");  // the rest of the file converted, not garbled
}

TEST_F(SettingsSafetyTest, DefaultsInAFolderWithCharactersCp932Lacks) {
    const std::string odd = dir_ + "/é한" + std::string(90, 'd');
    fs::create_directories(odd + "/help");
    ProgramData p;
    p.program_dir = odd;
    ASSERT_EQ(load_settings(p), LoadResult::Ok);
    EXPECT_EQ(p.characters.picture(1, 1), odd + "/gazou/shojo1_01.jpg");
    EXPECT_EQ(p.sounds.file(1), odd + "/sound/Cafe_GM.mid");
}

}  // namespace
}  // namespace kavalo
