// Temporary files of killed writers do not pile up beside the settings file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "settings/settings.h"

namespace kavalo {
namespace {

namespace fs = std::filesystem;

TEST(SettingsTempFiles, OrphansOfDeadWritersAreRemovedOnTheNextWrite) {
    const fs::path dir = fs::temp_directory_path() / ("kavalo-temp-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string ini = (dir / "Kavalo.ini").string();
    ASSERT_TRUE(write_profile_string("HiScore", "Score", "10000", ini));

    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // a process that is gone

    const fs::path dead = dir / (".Kavalo.ini." + std::to_string(child) + ".0.tmp");
    const fs::path alive = dir / (".Kavalo.ini." + std::to_string(::getppid()) + ".0.tmp");
    const fs::path other = dir / ".Other.ini.1.0.tmp";
    for (const auto& p : {dead, alive, other}) std::ofstream(p) << "partial";

    ASSERT_TRUE(write_profile_string("HiScore", "Player", "???", ini));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive));  // its writer may still be renaming it
    EXPECT_TRUE(fs::exists(other));  // not ours
    std::string out;
    EXPECT_EQ(get_profile_string("HiScore", "Player", out, 255, ini), 3);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kavalo
