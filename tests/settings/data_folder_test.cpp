// Where the settings live: the program folder's help/ when the program may write there, else
// the player's data folder (XDG_DATA_HOME or ~/.local/share), made on the first load.

#include "settings/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/files.h"
#include "common/other_user.h"
#include "settings/settings.h"

namespace kavalo {
namespace {

namespace fs = std::filesystem;

// A temporary folder and HOME / XDG_DATA_HOME set for the test, restored afterwards.
class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart; a folder left by a
        // killed run under the same id is cleared first.
        root_ = fs::temp_directory_path() / ("kavalo-data-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "program");
        fs::create_directories(root_ / "home");
        // Both variables must be read before the lines below overwrite them.
        saved_home_ = get("HOME");
        saved_xdg_ = get("XDG_DATA_HOME");
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        restore("HOME", saved_home_);
        restore("XDG_DATA_HOME", saved_xdg_);
        // A test may have left the folder read-only, and then the entries in it could not be
        // deleted; the owner's rights come back before the removal.
        fs::permissions(root_ / "program", fs::perms::owner_all);
        fs::remove_all(root_);
    }
    // Copies the value, as the pointer from getenv may go stale at the next setenv, and keeps an
    // unset variable (nullopt) apart from an empty one.
    static std::optional<std::string> get(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    // A variable that was unset is removed again and not set to an empty string, which would be a
    // different environment for later tests.
    static void restore(const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::string program() const { return (root_ / "program").string(); }
    std::string home() const { return (root_ / "home").string(); }

    fs::path root_;
    std::optional<std::string> saved_home_, saved_xdg_;
};

TEST_F(DataFolderTest, WritableProgramFolderKeepsHelpWithOrWithoutTheFolder) {
    EXPECT_EQ(data_folder(program()), program() + "/help");  // help/ is made by the load
    // Asking for the folder must not create it; the answer is the same before and after help/
    // exists.
    EXPECT_FALSE(fs::exists(root_ / "program" / "help"));
    fs::create_directory(root_ / "program" / "help");
    EXPECT_EQ(data_folder(program()), program() + "/help");
}

TEST_F(DataFolderTest, PlayersFolderWhenTheProgramFolderIsNotTheirs) {
    struct Case {
        const char* xdg;  // nullptr: unset
        std::string expected;
    };
    // Only an absolute XDG_DATA_HOME counts; unset, empty and relative all fall back to the folder
    // under HOME, which SetUp points into the temporary tree.
    const Case cases[] = {
        {nullptr, home() + "/.local/share/kavalo"},
        {"", home() + "/.local/share/kavalo"},
        {"relative/data", home() + "/.local/share/kavalo"},  // not absolute: ignored
        {"/srv/data", "/srv/data/kavalo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg)
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        // Under /usr, whoever runs the program, even root, who could write there.
        EXPECT_EQ(data_folder("/usr/lib/kavalo"), c.expected);
        // The rule takes in /usr itself and not just the folders below it.
        EXPECT_EQ(data_folder("/usr"), c.expected);
    }
    // A look-alike is not /usr.
    fs::create_directories(root_ / "usrlocal");
    // This folder exists and can be written to, so it gets its own help/ as any program folder
    // would.
    EXPECT_EQ(data_folder((root_ / "usrlocal").string()), (root_ / "usrlocal" / "help").string());
}

// Root writes anywhere, so as root the check runs as nobody.
TEST_F(DataFolderTest, ReadOnlyProgramFolderSendsThePlayerHome) {
    // The checks inside return their findings as text instead of using EXPECT, and the text is
    // judged after the call: empty means that both places were right.
    const auto problems = test::as_unprivileged_user(root_.string(), [&] {
        std::string out;
        const fs::path program_dir = root_ / "program";
        // Read and search rights stay, so the folder can still be looked into; only writing is
        // taken away.
        fs::permissions(program_dir, fs::perms::owner_read | fs::perms::owner_exec);
        const std::string home_place = data_folder(program());
        if (home_place != home() + "/.local/share/kavalo")
            out += "read-only program folder: " + home_place + "\n";
        // A writable help/ inside a read-only program folder is still the program's place.
        fs::permissions(program_dir, fs::perms::owner_all);
        // Making help/ needs write access to the program folder, so the rights are given back for
        // this step and then taken away again.
        fs::create_directory(program_dir / "help");
        fs::permissions(program_dir, fs::perms::owner_read | fs::perms::owner_exec);
        const std::string help_place = data_folder(program());
        if (help_place != program() + "/help") out += "writable help/ inside it: " + help_place;
        return out;
    });
    // No value means that the checks could not be run as another user, which is a skip and not a
    // failure; an empty string is a pass.
    if (!problems) GTEST_SKIP() << "no unprivileged user to be had here";
    EXPECT_EQ(*problems, "");
}

TEST_F(DataFolderTest, MakeDataFolderMakesPrivateParentsAndKeepsExistingOnes) {
    const fs::path deep = root_ / "home" / "a" / "b" / "kavalo";
    ASSERT_TRUE(make_data_folder(deep.string()));
    // The parents made on the way, a and a/b, must be as private as the last folder.
    for (const fs::path& p : {root_ / "home" / "a", root_ / "home" / "a" / "b", deep}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        // The mask drops the file type bits of st_mode and leaves the permissions, which must be
        // 0700: the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    // A folder that was there before keeps its rights: the group's read access given here must
    // survive the call.
    fs::permissions(root_ / "home", fs::perms::owner_all | fs::perms::group_read);
    EXPECT_TRUE(make_data_folder((root_ / "home").string()));
    EXPECT_EQ(fs::status(root_ / "home").permissions() & fs::perms::group_read,
              fs::perms::group_read);

    test::put((root_ / "file").string(), "x");
    // Fails in both ways a file can be in the way: as a parent of the folder, and in the folder's
    // own place.
    EXPECT_FALSE(make_data_folder((root_ / "file" / "kavalo").string()));
    EXPECT_FALSE(make_data_folder((root_ / "file").string()));
}

TEST_F(DataFolderTest, LoadWritesTheDefaultsIntoTheDataFolderWithTheProgramsPictures) {
    ProgramData pd;
    pd.program_dir = program();
    pd.data_dir = home() + "/.local/share/kavalo";
    LoadReport report;
    ASSERT_EQ(load_settings(pd, &report), LoadResult::Ok) << report.error_reason;
    EXPECT_EQ(pd.ini_path, pd.data_dir + "/Kavalo.ini");
    EXPECT_EQ(settings_path(pd), pd.ini_path);
    EXPECT_TRUE(fs::is_regular_file(pd.ini_path));
    EXPECT_FALSE(fs::exists(root_ / "program" / "help"));
    // Only the settings file moves to the data folder; pictures and music are still looked for
    // beside the program.
    EXPECT_EQ(pd.characters.picture(1, 1), program() + "/gazou/shojo1_01.jpg");
    std::string music;
    get_profile_string("Saundo", "Oto1", music, 4096, pd.ini_path);
    EXPECT_EQ(music, program() + "/sound/Cafe_GM.mid");

    // The second start reads the player's file.
    ASSERT_TRUE(write_profile_string("HiScore", "Player", "Mine", pd.ini_path));
    // A fresh ProgramData, so the name can only have come from the file. It also shows that a
    // second load does not write the defaults over it.
    ProgramData again;
    again.program_dir = program();
    again.data_dir = pd.data_dir;
    ASSERT_EQ(load_settings(again), LoadResult::Ok);
    EXPECT_EQ(again.ranking.high_name, "Mine");
}

TEST_F(DataFolderTest, ADataFolderThatCannotBeMadeIsTheSettingsError) {
    test::put((root_ / "home" / "blocked").string(), "a file where the folder should be");
    ProgramData pd;
    pd.program_dir = program();
    pd.data_dir = home() + "/blocked/kavalo";
    LoadReport report;
    EXPECT_EQ(load_settings(pd, &report), LoadResult::Error);
    // The reason must name the folder, so that the player can tell which place failed.
    EXPECT_NE(report.error_reason.find(pd.data_dir), std::string::npos) << report.error_reason;
}

TEST_F(DataFolderTest, AWritableProgramFolderGetsItsHelpFolderMadeOnTheFirstLoad) {
    // data_dir as main() sets it, and left empty as older callers leave it.
    for (const std::string& data_dir : {data_folder(program()), std::string()}) {
        SCOPED_TRACE(data_dir);
        // Each pass starts without help/, or the second would find the folder the first one made.
        fs::remove_all(root_ / "program" / "help");
        ProgramData pd;
        pd.program_dir = program();
        pd.data_dir = data_dir;
        ASSERT_EQ(load_settings(pd), LoadResult::Ok);
        EXPECT_EQ(pd.ini_path, program() + "/help/Kavalo.ini");
        EXPECT_TRUE(fs::is_regular_file(pd.ini_path));
        // With a writable program folder nothing may be made in the player's home.
        EXPECT_FALSE(fs::exists(root_ / "home" / ".local"));
    }
}

}  // namespace
}  // namespace kavalo
