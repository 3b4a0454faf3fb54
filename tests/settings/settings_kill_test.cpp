// The ranking and the high score under SIGKILL: a child process writes them in a loop through
// the real writers and is killed at random moments; after every kill the settings file loads and
// holds one whole generation of the ranking, never the defaults.
//
// KAVALO_KILL_SEED repeats a run; KAVALO_KILL_ROUNDS sets the number of kills (default 200).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "common/files.h"
#include "common/program_folder.h"
#include "settings/settings.h"

namespace kavalo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using test::slurp;
using test::TempProgramFolder;

// Generation g of the ranking and the high score; every field tells its generation.
void fill_ranking(ProgramData& pd, int g) {
    for (int n = 1; n <= 10; ++n) {
        pd.ranking.name(n) = "名" + std::to_string(g);
        pd.ranking.total(n) = g * 10 + n;
        pd.ranking.date(n) = "D" + std::to_string(g);
        pd.ranking.time(n) = "T" + std::to_string(g) + "." + std::to_string(n);
    }
}
void fill_hi_score(ProgramData& pd, int g) {
    pd.ranking.high_name = "名" + std::to_string(g);
    pd.ranking.high_score = static_cast<int16_t>(g % 30000);
}

// The match end's keys written apart, as the writer below needs them: the ranking rows alone,
// or the high score alone.
bool write_ranking_rows(const ProgramData& pd) {
    return write_profile_strings(match_result_entries(pd, false), pd.ini_path);
}
bool write_high_score(const ProgramData& pd) {
    std::vector<ProfileEntry> e = match_result_entries(pd, true);
    std::erase_if(e, [](const ProfileEntry& k) { return k.section != "HiScore"; });
    return write_profile_strings(e, pd.ini_path);
}

int generation_of(const std::string& name) {
    if (name.rfind("名", 0) != 0) return -1;
    return std::atoi(name.c_str() + std::string("名").size());
}

std::vector<std::string> temp_files(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir + "/help")) {
        const std::string name = e.path().filename();
        if (name != "Kavalo.ini") names.push_back(name);
    }
    return names;
}

// The file bytes of ranking generation g and high-score generation h, made by the same writers
// on a copy of the starting file.
class Model {
  public:
    Model(const std::string& start_file, const std::string& real_dir)
        : start_(start_file), real_dir_(real_dir) {}
    const std::string& bytes(int g, int h) {
        auto it = cache_.find({g, h});
        if (it != cache_.end()) return it->second;
        const std::string ini = settings_path(folder_.path());
        std::ofstream(ini, std::ios::binary) << start_;
        ProgramData pd;
        pd.program_dir = real_dir_;  // the paths in the file are those of the real folder
        pd.ini_path = ini;
        fill_ranking(pd, g);
        fill_hi_score(pd, h);
        EXPECT_TRUE(write_ranking_rows(pd) && write_high_score(pd));
        return cache_[{g, h}] = slurp(ini);
    }

  private:
    std::string start_;
    std::string real_dir_;
    TempProgramFolder folder_{"kill", fs::exists("/dev/shm") ? "/dev/shm" : "/tmp"};
    std::map<std::pair<int, int>, std::string> cache_;
};

// The writer: generations from `first` on, ranking then high score, until killed. It writes a
// byte to ready_fd when it starts and after each generation.
[[noreturn]] void writer(const std::string& dir, int first, int ready_fd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    ProgramData pd;
    pd.program_dir = dir;
    pd.ini_path = settings_path(dir);
    const char go = 'g';
    if (write(ready_fd, &go, 1) != 1) _exit(10);
    for (int g = first; g < first + 100000; ++g) {
        fill_ranking(pd, g);
        if (!write_ranking_rows(pd)) _exit(11);
        fill_hi_score(pd, g);
        if (!write_high_score(pd)) _exit(12);
        if (write(ready_fd, &go, 1) != 1) _exit(10);
    }
    _exit(13);
}

unsigned long env_or(const char* name, unsigned long fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::strtoul(v, nullptr, 10) : fallback;
}

TEST(SettingsKill, RankingAndHighScoreSurviveSigkillWhileWriting) {
    const unsigned long seed = env_or("KAVALO_KILL_SEED", std::random_device{}());
    const int rounds = static_cast<int>(env_or("KAVALO_KILL_ROUNDS", 200));
    std::printf("kill test: seed %lu, %d kills (KAVALO_KILL_SEED=%lu repeats it)\n", seed, rounds,
                seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 rng(seed);

    const TempProgramFolder folder("kill");
    const std::string& dir = folder.path();
    ASSERT_FALSE(dir.empty());
    const std::string ini = settings_path(dir);
    ProgramData pd;
    pd.program_dir = dir;
    ASSERT_EQ(load_settings(pd), LoadResult::Ok);
    Model model(slurp(ini), dir);

    // Temporary files a killed process of our own pid would have left: writes go around them.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::ofstream(dir + "/help/.Kavalo.ini." + std::to_string(getpid()) + "." +
                          std::to_string(attempt) + ".tmp",
                      std::ios::binary)
            << "[HiScore]\r\nScore=\r\n";
    }

    // Generation 1 on disk; the time of one loop of the writer sets the range of kill moments.
    const auto t0 = Clock::now();
    fill_ranking(pd, 1);
    fill_hi_score(pd, 1);
    ASSERT_TRUE(write_ranking_rows(pd) && write_high_score(pd));
    const auto loop = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0);
    const long window_us = std::clamp<long>(3 * loop.count(), 200, 30000);
    ASSERT_EQ(slurp(ini), model.bytes(1, 1));
    std::uniform_int_distribution<long> delay_us(0, window_us);

    int rank_gen = 1;
    int hi_gen = 1;
    int torn_kills = 0;      // kills that left a temporary file: in the middle of a write
    int advanced_kills = 0;  // kills after at least one more write went through
    std::size_t temps = temp_files(dir).size();
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            writer(dir, rank_gen + 1, ready[1]);
        }
        close(ready[1]);
        // The kill comes after the start (every fourth round after a whole generation as
        // well), then at a random moment within the next few writes.
        const int generations = round % 4 == 0 ? 1 : 0;
        for (int i = 0; i <= generations; ++i) {
            char go = 0;
            ASSERT_EQ(read(ready[0], &go, 1), 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;

        // The file loads as it is, without the defaults written over it.
        const std::string before = slurp(ini);
        ProgramData loaded;
        loaded.program_dir = dir;
        ASSERT_EQ(load_settings(loaded), LoadResult::Ok);
        ASSERT_TRUE(slurp(ini) == before) << "the load rewrote the file";

        // One whole generation of the ranking, not older than before the kill.
        const int g = generation_of(loaded.ranking.name(1));
        ASSERT_GE(g, rank_gen) << "ranking lost or older: " << loaded.ranking.name(1);
        ProgramData want;
        fill_ranking(want, g);
        ASSERT_EQ(loaded.ranking.name, want.ranking.name);
        ASSERT_EQ(loaded.ranking.total, want.ranking.total);
        ASSERT_EQ(loaded.ranking.date, want.ranking.date);
        ASSERT_EQ(loaded.ranking.time, want.ranking.time);
        // The high score goes right after the ranking: the same generation, the one before, or
        // the one from before the kill when this writer got no further than one ranking.
        const int h = generation_of(loaded.ranking.high_name);
        ASSERT_TRUE(h == g || h == g - 1 || (h == hi_gen && g <= rank_gen + 1))
            << "high score " << h << " with ranking " << g;
        ASSERT_GE(h, hi_gen);
        ASSERT_EQ(loaded.ranking.high_score, h % 30000);
        ASSERT_TRUE(before == model.bytes(g, h)) << "file differs from generation " << g;

        if (g > rank_gen || h > hi_gen) ++advanced_kills;
        ASSERT_GE(g, rank_gen + generations) << "a reported generation was lost";
        rank_gen = g;
        hi_gen = h;
        const std::size_t now = temp_files(dir).size();
        if (now > temps) ++torn_kills;
        temps = now;
    }

    // What the killed writers left behind hinders neither the next write nor the next load.
    fill_ranking(pd, rank_gen + 1);
    fill_hi_score(pd, rank_gen + 1);
    EXPECT_TRUE(write_ranking_rows(pd) && write_high_score(pd));
    ProgramData last;
    last.program_dir = dir;
    EXPECT_EQ(load_settings(last), LoadResult::Ok);
    EXPECT_EQ(generation_of(last.ranking.name(10)), rank_gen + 1);
    EXPECT_EQ(slurp(ini), model.bytes(rank_gen + 1, rank_gen + 1));

    std::printf(
        "kill test: %d kills, %d in the middle of a write, %d after progress; generation %d "
        "reached; %zu temporary files left; kill moments 0-%ld us\n",
        rounds, torn_kills, advanced_kills, rank_gen, temps, window_us);
    EXPECT_GT(torn_kills, 0) << "no kill landed inside a write";
    EXPECT_GT(advanced_kills, 0) << "no writer got a write through before its kill";
}

}  // namespace
}  // namespace kavalo
