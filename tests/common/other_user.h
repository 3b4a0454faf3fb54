#pragma once
// Runs a check where file permissions bind. Root reads a file of mode 000 all the same, so as
// root the check runs in a child process that has handed a folder to the unprivileged user
// 65534 (nobody) and become that user; otherwise it runs here. The check answers what went wrong
// ("" for nothing), since assertions in a child would not reach the test.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kavalo::test {

// What went wrong, or nullopt when no unprivileged user can be had here (the caller skips).
// `folder`, with everything in it, is given to that user first.
inline std::optional<std::string> as_unprivileged_user(const std::string& folder,
                                                       const std::function<std::string()>& check) {
    if (::geteuid() != 0) return check();
    constexpr uid_t kNobody = 65534;
    namespace fs = std::filesystem;
    if (::lchown(folder.c_str(), kNobody, kNobody) != 0) return std::nullopt;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (::lchown(e.path().c_str(), kNobody, kNobody) != 0) return std::nullopt;
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(out[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        const std::string problems = check();
        const bool written =
            problems.empty() || ::write(out[1], problems.data(), problems.size()) ==
                                    static_cast<ssize_t>(problems.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    std::string problems;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n > 0) {
            problems.append(buf, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        problems += "the check's process ended abnormally (status " + std::to_string(status) + ")";
    return problems;
}

}  // namespace kavalo::test
