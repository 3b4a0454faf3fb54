// The simulator: arguments, repeatable output, the trace's form, an early stop; and the
// kavalo-sim program itself: messages and exit codes, failed writes, Ctrl+C, and the traces of
// seeds 1-50 against the SHA-256 recorded in trace-sha256.txt.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/simulator.h"

namespace kavalo {
namespace {

// The fields after ok are compared just for rows that parse; refused rows carry 0 and an empty
// trace as fillers.
struct ArgsCase {
    std::vector<const char*> args;
    bool ok;
    uint64_t seed;
    int matches;
    const char* trace;
};

TEST(Sim, ParsesArguments) {
    // 18446744073709551615 is the largest uint64_t and must come through exactly. One more has to
    // be refused rather than wrap round to 0, and so must a number with trailing letters, a zero
    // match count and a repeated option.
    const ArgsCase cases[] = {
        {{}, true, 0, 1, ""},
        {{"--seed", "42"}, true, 42, 1, ""},
        {{"--seed", "18446744073709551615", "--matches", "3"},
         true,
         18446744073709551615ull,
         3,
         ""},
        {{"--trace", "-", "--matches", "2"}, true, 0, 2, "-"},
        {{"--trace", "out.jsonl"}, true, 0, 1, "out.jsonl"},
        {{"--seed"}, false, 0, 0, ""},
        {{"--seed", "-1"}, false, 0, 0, ""},
        {{"--seed", "12x"}, false, 0, 0, ""},
        {{"--seed", "18446744073709551616"}, false, 0, 0, ""},
        {{"--matches", "0"}, false, 0, 0, ""},
        {{"--matches", "two"}, false, 0, 0, ""},
        {{"--trace", ""}, false, 0, 0, ""},
        {{"--seed", "1", "--seed", "2"}, false, 0, 0, ""},
        {{"--speed", "1"}, false, 0, 0, ""},
        {{"extra"}, false, 0, 0, ""},
    };
    for (const ArgsCase& k : cases) {
        // The parser gets the same layout as main, with the program name in front of the
        // arguments.
        std::vector<const char*> argv = {"kavalo-sim"};
        argv.insert(argv.end(), k.args.begin(), k.args.end());
        SimOptions o;
        std::string error;
        const bool ok = parse_sim_args(static_cast<int>(argv.size()), argv.data(), o, error);
        std::string line;
        for (const char* a : k.args) line += std::string(a) + " ";
        ASSERT_EQ(ok, k.ok) << line;
        EXPECT_EQ(error.empty(), ok) << line << error;
        if (!ok) continue;
        // Rows with seed 0 are the ones without --seed, so a nonzero seed here also means that the
        // option was given. A row with an explicit --seed 0 would not fit this check.
        EXPECT_EQ(o.seeded, k.seed != 0) << line;
        EXPECT_EQ(o.seed, k.seed) << line;
        EXPECT_EQ(o.matches, k.matches) << line;
        EXPECT_EQ(o.trace_path, k.trace) << line;
    }
}

std::string run_to_text(uint64_t seed, int matches, SimSummary* sum = nullptr,
                        GameObserver* listener = nullptr,
                        const volatile std::sig_atomic_t* stop = nullptr,
                        bool* engine_gone = nullptr) {
    char* buf = nullptr;
    size_t len = 0;
    // The stream grows its buffer in memory, and buf and len are dependable only after a flush or
    // close. That is why the text is copied after fclose, and why the buffer is then freed by
    // hand.
    std::FILE* f = open_memstream(&buf, &len);
    Simulation sim(seed, matches);
    sim.set_trace(f);
    sim.set_listener(listener);
    sim.set_stop_flag(stop);
    const SimSummary s = sim.run();
    // The summary goes into the same stream after the trace, as the program prints it with --trace
    // -, so that the two outputs can be compared as one string.
    std::fputs((summary_json(s) + "\n").c_str(), f);
    std::fclose(f);
    std::string text(buf, len);
    std::free(buf);
    if (sum) *sum = s;
    if (engine_gone) *engine_gone = sim.engine().gone();
    return text;
}

TEST(Sim, SameSeedSameOutputByteForByte) {
    SimSummary s;
    const std::string a = run_to_text(2024, 3, &s);
    EXPECT_EQ(a, run_to_text(2024, 3));
    EXPECT_NE(a, run_to_text(2025, 3));
    EXPECT_EQ(s.matches, 3);
    // Three matches of ten games each.
    EXPECT_EQ(s.games, 30);
    EXPECT_GT(s.seconds, 0);
}

TEST(Sim, TraceLinesHaveTheirKeysInOrder) {
    const std::string text = run_to_text(5, 2);
    std::istringstream in(text);
    std::string line, last;
    int matches = 0, deals = 0, ends = 0, streaks = 0, match_ends = 0;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.front(), '{');
        ASSERT_EQ(line.back(), '}');
        last = line;
        // rfind with position 0 can match at the start of the line alone, so this is a test for a
        // prefix. It also fixes the order of the first keys, while the find calls below check just
        // that the other keys are present.
        if (line.rfind("{\"ev\":\"match\",\"match\":", 0) == 0) ++matches;
        if (line.rfind("{\"ev\":\"deal\",\"game\":", 0) == 0) {
            ++deals;
            EXPECT_NE(line.find(",\"first\":"), std::string::npos);
            EXPECT_NE(line.find(",\"hands\":[["), std::string::npos);
        }
        if (line.rfind("{\"ev\":\"game_end\",\"game\":", 0) == 0) {
            ++ends;
            for (const char* key : {",\"winner\":", ",\"drawn\":", ",\"tietoi\":", ",\"hands\":[[",
                                    ",\"scores\":[", ",\"totals\":["}) {
                EXPECT_NE(line.find(key), std::string::npos) << key;
            }
        }
        if (line.rfind("{\"ev\":\"streak\",\"p\":", 0) == 0) ++streaks;
        if (line.rfind("{\"ev\":\"match_end\",\"totals\":[", 0) == 0) {
            ++match_ends;
            EXPECT_NE(line.find("],\"ranks\":["), std::string::npos);
        }
        if (line.rfind("{\"ev\":\"draw\"", 0) == 0) {
            EXPECT_NE(line.find(",\"p\":"), std::string::npos);
            EXPECT_NE(line.find(",\"stock_left\":"), std::string::npos);
        }
    }
    // Two matches of ten games give twenty deals, and each game ends with one game_end and one
    // streak line, also when the game is drawn.
    EXPECT_EQ(matches, 2);
    EXPECT_EQ(deals, 20);
    EXPECT_EQ(ends, 20);
    EXPECT_EQ(streaks, 20);
    EXPECT_EQ(match_ends, 2);
    EXPECT_EQ(last.rfind("{\"matches\":2,\"games\":20,\"drawn\":", 0), 0u) << last;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int count_lines_starting(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    // The comparison yields true or false, which adds 1 or 0 to the count.
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

// The summary counts just what the trace shows.
void expect_summary_counts_trace(const std::vector<std::string>& trace, const SimSummary& s) {
    // Games and matches count by their end lines, so a game or match cut short by a stop is in
    // neither number.
    EXPECT_EQ(s.games, count_lines_starting(trace, "{\"ev\":\"game_end\""));
    EXPECT_EQ(s.matches, count_lines_starting(trace, "{\"ev\":\"match_end\""));
    int drawn = 0;
    for (const std::string& l : trace) drawn += l.find(",\"drawn\":true") != std::string::npos;
    EXPECT_EQ(s.drawn, drawn);
}

// Sets the stop flag when told of its n-th event, as a signal arriving in the middle of a game.
class StopAt : public GameObserver {
  public:
    StopAt(int n, volatile std::sig_atomic_t& flag) : n_(n), flag_(flag) {}
    void on_match(int) override { tick(); }
    void on_deal(int, int) override { tick(); }
    void on_call(int, CallKind, int) override { tick(); }
    void on_draw(int, int, int) override { tick(); }
    void on_refill(int) override { tick(); }
    void on_tietoi(int, int) override { tick(); }
    void on_meld(int, int, const int32_t*, int) override { tick(); }
    void on_discard(int, int) override { tick(); }
    void on_game_end(int, bool) override { tick(); }
    void on_streak() override { tick(); }
    void on_match_end() override { tick(); }
    // Goes on counting after the flag is set, so a value above n would reveal events passed on
    // after the stop.
    int told = 0;

  private:
    void tick() {
        // The flag is set from inside the n-th callback, while the simulation is still handling
        // that event. The test then expects the event's own line to be the last one before the
        // summary.
        if (++told == n_) flag_ = 1;
    }
    int n_;
    volatile std::sig_atomic_t& flag_;
};

TEST(Sim, StopFlagEndsTheRunAfterTheEventsLine) {
    const std::string full = run_to_text(11, 3);
    const std::vector<std::string> full_lines = lines_of(full);
    // The last line is the summary, and each other line is one event.
    const int events = static_cast<int>(full_lines.size()) - 1;
    // The last of these stops just before the last match_end: 2 matches, 30 games.
    for (int n : {1, 2, 500, 1000, events - 1}) {
        volatile std::sig_atomic_t flag = 0;
        StopAt stop(n, flag);
        SimSummary s;
        // The same flag is written by the listener and watched by the simulation, which stands in
        // for a signal handler without needing a real signal.
        const std::string text = run_to_text(11, 3, &s, &stop, &flag);
        std::vector<std::string> lines = lines_of(text);
        ASSERT_EQ(static_cast<int>(lines.size()), n + 1) << n;  // n events and the summary
        EXPECT_EQ(stop.told, n) << "nothing is passed on after the stop";
        EXPECT_EQ(lines.back(), summary_json(s));
        // The trace so far is the whole run's, line for line.
        const std::string trace = text.substr(0, text.size() - lines.back().size() - 1);
        EXPECT_EQ(full.compare(0, trace.size(), trace), 0) << n;
        lines.pop_back();
        expect_summary_counts_trace(lines, s);
        EXPECT_LT(s.matches, 3);
        if (n == events - 1) {
            EXPECT_EQ(s.games, 30);
        }
    }
    // Set before the run: the first event is the last.
    volatile std::sig_atomic_t flag = 1;
    SimSummary s;
    bool gone = false;
    const std::string text = run_to_text(11, 3, &s, nullptr, &flag, &gone);
    // With the flag already up, the first event is still written, and the summary follows with
    // nothing counted.
    EXPECT_EQ(text, "{\"ev\":\"match\",\"match\":1}\n" + summary_json(s) + "\n");
    EXPECT_EQ(s.games, 0);
    EXPECT_EQ(s.seconds, 0);
    EXPECT_TRUE(gone) << "the engine stopped at its next wait, not played on silently";
}

TEST(Sim, FailedTraceWriteStopsTheRun) {
    // This Linux device accepts being opened and refuses writes with ENOSPC. The run is far longer
    // than the limit of 100 matches below, which leaves room for lines held in the stream's buffer
    // before the first write fails.
    std::FILE* f = std::fopen("/dev/full", "w");
    if (!f) GTEST_SKIP() << "no /dev/full";
    Simulation sim(3, 100000);
    sim.set_trace(f);
    const SimSummary s = sim.run();
    std::fclose(f);
    EXPECT_EQ(sim.trace_error(), ENOSPC);
    EXPECT_LT(s.matches, 100);  // stopped at the first failed write, not played to the end
    EXPECT_TRUE(sim.engine().gone());
}

#ifdef KAVALO_SIM_PATH

struct Exit {
    // Also stays -1 when the program could not be started.
    int code = -1;  // -1: did not exit normally
    std::string out, err;
};

int temp_fd() {
    // mkostemp replaces the X's in the array, so it must be writable. The name is unlinked at once
    // and the file lives until its last descriptor is closed, which leaves nothing behind in /tmp.
    // Close-on-exec keeps this descriptor out of the child; the copies made by dup2 do not inherit
    // that flag.
    char name[] = "/tmp/kavalo-sim-test-XXXXXX";
    const int fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0) unlink(name);
    return fd;
}

std::string read_back(int fd) {
    std::string s;
    // The child wrote through a duplicate of this descriptor and shares its offset, which now
    // stands at the end of the output. Without the seek nothing would be read.
    lseek(fd, 0, SEEK_SET);
    char b[4096];
    for (ssize_t n; (n = read(fd, b, sizeof b)) > 0;) s.append(b, static_cast<size_t>(n));
    return s;
}

// Starts kavalo-sim with its standard output and error on the given descriptors, SIGINT
// unblocked and at its default whatever the test runner set.
pid_t spawn_sim(const std::vector<std::string>& args, int out_fd, int err_fd) {
    std::vector<std::string> all = {KAVALO_SIM_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of all, so all must not change or go away before
    // posix_spawn returns. The null pointer pushed next ends the list, as exec requires.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
    posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    sigset_t none, intr;
    sigemptyset(&none);
    sigemptyset(&intr);
    sigaddset(&intr, SIGINT);
    posix_spawnattr_setsigmask(&at, &none);
    posix_spawnattr_setsigdefault(&at, &intr);
    // The mask and the default set are ignored unless these flags ask for them. Without them the
    // child could inherit a blocked or ignored SIGINT, and the Ctrl+C test would wait until its
    // deadline.
    posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, all[0].c_str(), &fa, &at, argv.data(), environ);
    posix_spawnattr_destroy(&at);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns an error number rather than -1, so any nonzero result becomes -1 here.
    return rc == 0 ? pid : -1;
}

int exit_code(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait before the child has ended, in which case it is simply
    // repeated. A child killed by a signal gives -1, which keeps it apart from one that exits with
    // a code of its own.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs kavalo-sim to its end; stdout_fd (-1: captured) takes its standard output.
Exit run_sim(const std::vector<std::string>& args, int stdout_fd = -1) {
    Exit e;
    // Files are used rather than pipes because nothing reads while the child runs: a full pipe
    // would block the child and with it the wait. A descriptor passed in remains the caller's, so
    // it is neither read back nor closed here.
    const int out = stdout_fd >= 0 ? stdout_fd : temp_fd();
    const int err = temp_fd();
    const pid_t pid = spawn_sim(args, out, err);
    if (pid > 0) e.code = exit_code(pid);
    if (stdout_fd < 0) e.out = read_back(out);
    e.err = read_back(err);
    if (stdout_fd < 0) close(out);
    close(err);
    return e;
}

std::string joined(const std::vector<std::string>& args) {
    std::string s;
    // The quotes make an empty argument visible in a failure message.
    for (const std::string& a : args) s += "'" + a + "' ";
    return s;
}

TEST(SimProgram, BadArgumentsSayWhatWasWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Bad usage exits with 2 and repeats the usage text, unlike a failed write, which exits with
    // 1. A number can be malformed, too low or too high, each with its own message: 2147483648 is
    // one above the largest int. --help does not hide a wrong option after it, and the conflicts
    // with --review-seed are found in either order.
    const Case cases[] = {
        {{"--seed", "abc"}, "--seed needs a whole number, got 'abc'"},
        {{"--seed", "12x"}, "--seed needs a whole number, got '12x'"},
        {{"--seed", ""}, "--seed needs a whole number, got ''"},
        {{"--seed", "-1"}, "--seed must be 0 or more, got '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed must be at most 18446744073709551615, got '18446744073709551616'"},
        {{"--matches", "0"}, "--matches must be 1 or more, got '0'"},
        {{"--matches", "-2"}, "--matches must be 1 or more, got '-2'"},
        {{"--matches", "two"}, "--matches needs a whole number, got 'two'"},
        {{"--matches", "2147483648"}, "--matches must be at most 2147483647, got '2147483648'"},
        {{"--trace", ""}, "--trace needs a file name, or - for standard output"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "1", "--matches"}, "--matches needs a value"},
        {{"--trace"}, "--trace needs a value"},
        {{"--seed", "1", "--seed", "2"}, "--seed is given more than once"},
        {{"--matches", "1", "--matches", "1"}, "--matches is given more than once"},
        {{"--trace", "-", "--trace", "-"}, "--trace is given more than once"},
        {{"--x"}, "unknown option '--x'"},
        {{"--seed=1"}, "unknown option '--seed=1'"},
        {{"--speed", "1"}, "unknown option '--speed'"},
        {{"--help", "--x"}, "unknown option '--x'"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"--seed", "1", "2"}, "unexpected argument '2'"},
        {{"--review-seed", "x"}, "--review-seed needs a whole number, got 'x'"},
        {{"--review-seed", "1", "--seed", "1"}, "--review-seed goes with neither --seed"},
        {{"--resume", "m", "--review-seed", "1"}, "--review-seed goes with neither --resume"},
        {{"--review-seed", "1", "--save-match", "m"},
         "--review-seed goes with neither --save-match"},
    };
    for (const Case& k : cases) {
        const Exit e = run_sim(k.args);
        EXPECT_EQ(e.code, 2) << joined(k.args);
        EXPECT_EQ(e.err, std::string("kavalo-sim: ") + k.message + "\n" + kSimUsage + "\n")
            << joined(k.args);
        EXPECT_EQ(e.out, "") << joined(k.args);
    }
    for (const char* help : {"--help", "-h"}) {
        const Exit e = run_sim({help});
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.out, std::string(kSimUsage) + "\n");
        EXPECT_EQ(e.err, "");
    }
}

TEST(SimProgram, WritesTheSameAsTheLibrary) {
    // Ties the program to the library, so what the tests above find out about run_to_text holds
    // for the program's output too.
    const Exit e = run_sim({"--seed", "2024", "--matches", "3", "--trace", "-"});
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.out, run_to_text(2024, 3));
    EXPECT_EQ(e.err, "");
}

std::string sha256_hex(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // EVP_Digest returns 1 on success. The empty string returned otherwise cannot equal a recorded
    // hash, so a failure here is not taken for a match.
    if (EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr) != 1) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < n; ++i) {
        // Each byte gives two digits, the high four bits first: 0xba becomes b, then a.
        hex += kHex[md[i] >> 4];
        hex += kHex[md[i] & 15];
    }
    return hex;
}

// The rules' output, guarded: `kavalo-sim --seed N --matches 3 --trace -` of seeds 1-50 hashes
// to what trace-sha256.txt recorded ("seed hash" a line). A change that must leave the rules
// alone fails here at the first seed it changes.
TEST(SimProgram, TracesOfSeedsOneToFiftyKeepTheirRecordedHashes) {
    // The published digest of abc checks the helper first, so that a mismatch further down points
    // to the trace and not to the hashing.
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::ifstream in(KAVALO_TRACE_HASHES);
    ASSERT_TRUE(in) << KAVALO_TRACE_HASHES;
    int expected_seed = 1;
    // The seed is read as text and passed on as it stands. The loop ends where no further pair can
    // be read, and expected_seed then stands one past the last line: 51 after fifty lines. A
    // shortened file therefore fails as well.
    for (std::string seed, hash; in >> seed >> hash; ++expected_seed) {
        ASSERT_EQ(seed, std::to_string(expected_seed)) << KAVALO_TRACE_HASHES;
        const Exit e = run_sim({"--seed", seed, "--matches", "3", "--trace", "-"});
        ASSERT_EQ(e.code, 0) << "seed " << seed << ": " << e.err;
        ASSERT_EQ(sha256_hex(e.out), hash) << "seed " << seed << ": the trace differs";
    }
    EXPECT_EQ(expected_seed, 51) << "seeds 1-50 in " << KAVALO_TRACE_HASHES;
}

TEST(SimProgram, FailedWritesExitOneWithTheReason) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    const std::string nospace = std::strerror(ENOSPC);
    struct Case {
        std::vector<std::string> args;
        bool stdout_full;
        std::string message;
    };
    // /dev/full opens and then refuses the data, while the missing folder already fails at
    // opening. The summary and the usage text are short enough to sit in a buffer until the final
    // flush, so a failure at that point must change the exit code too.
    const Case cases[] = {
        {{"--seed", "1", "--trace", "/dev/full"}, false, "cannot write /dev/full: " + nospace},
        {{"--seed", "1", "--trace", "-"}, true, "cannot write standard output: " + nospace},
        {{"--seed", "1"}, true, "cannot write standard output: " + nospace},
        {{"--help"}, true, "cannot write standard output: " + nospace},
        {{"--trace", "/nonexistent-folder/trace.jsonl"},
         false,
         "cannot write /nonexistent-folder/trace.jsonl: " + std::string(std::strerror(ENOENT))},
    };
    for (const Case& k : cases) {
        const Exit e = run_sim(k.args, k.stdout_full ? full : -1);
        EXPECT_EQ(e.code, 1) << joined(k.args);
        EXPECT_EQ(e.err, "kavalo-sim: " + k.message + "\n") << joined(k.args);
        EXPECT_EQ(e.out, "") << joined(k.args) << "no summary after a failed trace";
    }
    close(full);
}

TEST(SimProgram, CtrlCEndsWithWholeLinesAndTheSummarySoFar) {
    using Clock = std::chrono::steady_clock;
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    const int err = temp_fd();
    // A million matches keep the program busy until the signal arrives.
    const pid_t pid =
        spawn_sim({"--seed", "7", "--matches", "1000000", "--trace", "-"}, pipe_fds[1], err);
    // The child has its own copy of the write end. If this one stayed open, read would never
    // report the end of the output.
    close(pipe_fds[1]);
    ASSERT_GT(pid, 0);

    std::string out;
    bool sent = false;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
        pollfd p{pipe_fds[0], POLLIN, 0};
        // The time limit of 100 ms lets the deadline below be checked even when the child writes
        // nothing. Reading goes on after the signal, since a child blocked on a full pipe could
        // not finish its line.
        if (poll(&p, 1, 100) > 0) {
            char b[65536];
            const ssize_t n = read(pipe_fds[0], b, sizeof b);
            if (n <= 0) break;
            out.append(b, static_cast<size_t>(n));
        }
        // Waiting for the first whole line makes sure that the run is under way before SIGINT is
        // sent, and sent keeps it to one signal.
        if (!sent && out.find('\n') != std::string::npos) {
            ASSERT_EQ(kill(pid, SIGINT), 0);
            sent = true;
        }
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "kavalo-sim did not end after SIGINT";
            break;
        }
    }
    close(pipe_fds[0]);
    // 130 is 128 plus 2, the number of SIGINT, the shell's way of reporting it. Here the program
    // has to exit with that code itself: death by the signal would come out of exit_code as -1.
    EXPECT_EQ(exit_code(pid), 130);
    EXPECT_EQ(read_back(err), "");
    close(err);

    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n') << "the last line is whole";
    std::vector<std::string> lines = lines_of(out);
    ASSERT_GE(lines.size(), 2u);
    const std::string summary = lines.back();
    lines.pop_back();
    for (const std::string& l : lines) {
        ASSERT_TRUE(l.size() >= 2 && l.front() == '{' && l.back() == '}') << l;
        ASSERT_EQ(l.rfind("{\"ev\":\"", 0), 0u) << l;
    }
    ASSERT_EQ(summary.rfind("{\"matches\":", 0), 0u) << summary;
    // The summary has the normal form and counts what the trace shows.
    SimSummary s;
    // sscanf returns the number of values it stored, so 7 means that the text matched as far as
    // the fourth win count.
    ASSERT_EQ(
        std::sscanf(summary.c_str(),
                    "{\"matches\":%d,\"games\":%d,\"drawn\":%d,\"wins\":[%d,%d,%d,%d]", &s.matches,
                    &s.games, &s.drawn, &s.wins[0], &s.wins[1], &s.wins[2], &s.wins[3]),
        7)
        << summary;
    EXPECT_LT(s.matches, 1000000);
    expect_summary_counts_trace(lines, s);
    // And the trace so far is that of an uninterrupted run.
    const std::string full = run_to_text(7, s.matches + 1);
    const std::string trace = out.substr(0, out.size() - summary.size() - 1);
    EXPECT_EQ(full.compare(0, trace.size(), trace), 0);
}

// --review-seed plays the seed's match as --seed does (the same trace), then prints the review
// of seat 1's decisions as one JSON line in place of the summary.
TEST(SimProgram, ReviewSeedPlaysTheSeedsMatchAndPrintsTheReviewOfSeatOne) {
    const Exit plain = run_sim({"--seed", "7", "--trace", "-"});
    const Exit review = run_sim({"--review-seed", "7", "--trace", "-"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    ASSERT_EQ(review.code, 0) << review.err;
    // Starting at size - 2 skips the final newline and finds the one before the last line. If
    // there is none, npos + 1 wraps to 0 and the whole text counts as the last line.
    auto last_line = [](const std::string& s) { return s.rfind('\n', s.size() - 2) + 1; };
    const size_t trace_end = last_line(plain.out);
    ASSERT_EQ(review.out.substr(0, last_line(review.out)), plain.out.substr(0, trace_end));
    const std::string json = review.out.substr(last_line(review.out));
    ASSERT_EQ(json.rfind("{\"measure\":", 0), 0u) << json.substr(0, 80);
    // The 12 is the length of the searched key with its quotes and colon, so at points to the
    // number, and atoi stops at the first character after it.
    const size_t at = json.find("\"decisions\":") + 12;
    const int decisions = std::atoi(json.c_str() + at);
    EXPECT_GT(decisions, 10);
    int points = 0, games = 0;
    for (size_t p = json.find("\"point\":"); p != std::string::npos;
         p = json.find("\"point\":", p + 1)) {
        ++points;
    }
    for (size_t p = json.find("\"game\":"); p != std::string::npos;
         p = json.find("\"game\":", p + 1)) {
        ++games;
    }
    // Each decision has one point entry, and the review has one game entry for each of the match's
    // ten games.
    EXPECT_EQ(points, decisions);
    EXPECT_EQ(games, 10);
    EXPECT_EQ(review.err, "");
}

#endif  // KAVALO_SIM_PATH

}  // namespace
}  // namespace kavalo
