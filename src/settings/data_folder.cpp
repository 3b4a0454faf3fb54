/*
 * Chooses where the player's files go from folder permissions and the environment, and creates
 * that path on request. The choice falls through from the program folder to XDG_DATA_HOME to the
 * home folder. Choosing leaves the disk untouched, so the chosen folder may not exist until
 * make_data_folder() has run.
 */
#include "settings/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kavalo {

namespace {

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creating a file in a folder takes both write and search permission.
bool writable_folder(const std::string& path) {
    return is_folder(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A missing account also returns 0, with `found` null; `pw_dir` points into `buf`, so the
    // return copies it.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

std::string data_folder(const std::string& program_dir) {
    const std::string help = program_dir + "/help";
    // /usr is read-only at run time (FHS), also for root, who could write there.
    const bool system_place = program_dir == "/usr" || program_dir.starts_with("/usr/");
    if (!system_place && (writable_folder(help) || writable_folder(program_dir))) return help;

    // A relative XDG_DATA_HOME is ignored, as desktops do.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/kavalo";
    const std::string home = home_folder();
    if (home.empty()) return help;  // nowhere else to go: the load reports why it fails
    return (home == "/" ? std::string() : home) + "/.local/share/kavalo";
}

bool make_data_folder(const std::string& dir) {
    if (is_folder(dir)) return true;
    // Starting at 1 skips the root slash: "/a/b" makes "/a", then "/a/b" once `slash` is npos.
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST also covers a plain file of that name, hence this second look.
    if (is_folder(dir)) return true;
    errno = ENOTDIR;
    return false;
}

}  // namespace kavalo
