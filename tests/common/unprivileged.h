#pragma once
// Checks of file permissions that also mean something when the tests run as root (as CI runs
// them): root passes every permission check, so the check runs in a child process that has
// given up root for an unprivileged user. The child does its work with plain code (no test
// macros, which would record into the child's copy of the test) and reports what failed
// through a pipe.

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kavalo::test {

// What went wrong in the child, one line each.
class Findings {
  public:
    void expect(bool ok, const std::string& what) {
        if (!ok) text += what + "\n";
    }
    std::string text;
};

struct UnprivilegedRun {
    bool ran = false;    // false: no unprivileged user could be had; `report` says why
    std::string report;  // when ran: the findings, empty when every check held
};

// Runs `check` in a child process. When this process is root the child first hands `own` (each
// path and everything below it) to the user nobody and becomes that user; otherwise it runs as
// this user.
inline UnprivilegedRun run_unprivileged(const std::vector<std::string>& own,
                                        const std::function<void(Findings&)>& check) {
    UnprivilegedRun out;
    int fds[2];
    if (::pipe(fds) != 0) {
        out.report = std::string("pipe: ") + std::strerror(errno);
        return out;
    }
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        auto say = [&](const std::string& s) {
            for (std::size_t at = 0; at < s.size();) {
                const ssize_t n = ::write(fds[1], s.data() + at, s.size() - at);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
        };
        if (::geteuid() == 0) {
            namespace fs = std::filesystem;
            std::error_code ec;
            for (const std::string& p : own) {
                if (::lchown(p.c_str(), uid, gid) != 0) ec.assign(errno, std::generic_category());
                for (auto it = fs::recursive_directory_iterator(p, ec);
                     !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                    if (::lchown(it->path().c_str(), uid, gid) != 0)
                        ec.assign(errno, std::generic_category());
                }
            }
            if (ec) {
                say("cannot give the test folder to nobody: " + ec.message());
                ::_exit(3);
            }
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 ||
                ::geteuid() == 0) {
                say(std::string("cannot become the user nobody: ") + std::strerror(errno));
                ::_exit(3);
            }
        }
        Findings f;
        try {
            check(f);
        } catch (const std::exception& e) {
            f.text += std::string("exception: ") + e.what() + "\n";
        }
        say(f.text);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        out.report = std::string("fork: ") + std::strerror(errno);
        return out;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.report.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return out;  // not run: report says why
    out.ran = true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out.report +=
            "the check's process ended abnormally (status " + std::to_string(status) + ")\n";
    return out;
}

}  // namespace kavalo::test
