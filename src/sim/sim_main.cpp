// kavalo-sim [--seed N] [--matches M] [--trace PATH|-] [--save-match PATH] [--resume PATH]
// [--players N,S,S,S] [--record PATH] [--review-seed N]
// kavalo-sim --replay PATH
// kavalo-sim --review PATH [--seed N]
//
// --review-seed N plays the matches of seed N as --seed N does, keeping seat 1's decisions, then
// reviews them with the look-ahead on every core and prints the review as one JSON document
// (review/review_json.h) in place of the summary line.
//
// --record writes the records of the games played to PATH (one JSON document, the format of
// docs/record-format.md), at the end and, with --save-match, at each quiet point; a resumed
// run goes on with the records already there. --replay plays the games of such a file again
// and prints their trace, the lines --trace printed for them. --review plays them again with seat
// 1's decisions kept and prints their review as --review-seed does; the review of a file
// recorded by --seed N is that of --review-seed N when --seed N is given with it; without a
// seed, each game is reviewed with its own (review_seed), as the replay window's レビュー does.
// In a record the program made, seat 1 is the person's: its decisions are those of its turns.
//
// --save-match keeps the match in PATH at each quiet point (the same file form as the
// program's); --resume goes on from such a file (the seed is then the saved random state's).
//
// Exit codes: 0 all played and written; 1 the trace, the records or the summary could not be
// written, a record file could not be read, or the match to resume could not be used (the reason on
// standard error); 2 bad arguments; 130 stopped by Ctrl+C (SIGINT) after writing the trace up to
// its last whole line and the summary of what was played until then.

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/splitmix64.h"
#include "record/record.h"
#include "record/recorder.h"
#include "record/replay.h"
#include "review/capture.h"
#include "review/recorded.h"
#include "review/review.h"
#include "review/review_json.h"
#include "review/review_store.h"
#include "sim/simulator.h"
#include "sim/trace_writer.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;
// The review looks at this between its chunks of play-outs (an atomic flag is safe to set from
// a signal handler when it is lock-free, as a bool's is).
std::atomic<bool> review_stop{false};

extern "C" void on_sigint(int) {
    interrupted = 1;
    review_stop = true;
}

// The handler only sets the flag; the simulation looks at it between events. SA_RESETHAND
// gives a second Ctrl+C its usual effect, for when the first cannot end the run (a write that
// blocks).
void catch_sigint() {
    struct sigaction sa {};
    sa.sa_handler = on_sigint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
}

int write_failed(const std::string& what, int err) {
    std::fprintf(stderr, "kavalo-sim: cannot write %s: %s\n", what.c_str(), std::strerror(err));
    return 1;
}

// One line to standard output, flushed; 0 when it is out, else the errno.
int put_line(const std::string& text) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) < 0 || std::fputc('\n', stdout) == EOF ||
        std::fflush(stdout) != 0 || std::ferror(stdout)) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

const char* const kStdout = "standard output";

// The trace of every game of a record file, on standard output.
int replay(const std::string& path) {
    using namespace kavalo;
    std::vector<RecordedGame> games;
    std::string reason;
    if (!read_record_file(path, games, reason)) {
        std::fprintf(stderr, "kavalo-sim: cannot replay %s\n", reason.c_str());
        return 1;
    }
    for (const RecordedGame& game : games) {
        GameReplay table(game);
        TraceWriter trace(table.engine(), table.view());
        trace.out = stdout;
        const ReplayResult r = table.run(&trace);
        trace.flush(true);
        if (trace.error != 0) return write_failed(kStdout, trace.error);
        if (!r.ok) {
            std::fprintf(stderr, "kavalo-sim: cannot replay %s: match %d game %d: %s\n",
                         path.c_str(), game.match, game.game, r.reason.c_str());
            return 1;
        }
    }
    return 0;
}

// Seat 1's decisions in the games of a record file, reviewed. A computer seat's are kept as the
// replay makes them by the same capture that --review-seed seats, so both agree. With a seed,
// the decisions of all games are reviewed as one run of that seed (what --review-seed does);
// without, each game with its own seed from its record (review_seed), as the replay window
// reviews it, so a game's review is the same whatever file it comes in.
int review_file(const std::string& path, std::optional<uint64_t> seed) {
    using namespace kavalo;
    std::vector<RecordedGame> games;
    std::string reason;
    if (!read_record_file(path, games, reason)) {
        std::fprintf(stderr, "kavalo-sim: cannot review %s\n", reason.c_str());
        return 1;
    }
    std::vector<std::vector<Decision>> by_game;
    for (const RecordedGame& game : games) {
        std::vector<Decision> of_game;
        if (!recorded_decisions(game, 1, of_game, reason)) {
            std::fprintf(stderr, "kavalo-sim: cannot review %s: match %d game %d: %s\n",
                         path.c_str(), game.match, game.game, reason.c_str());
            return 1;
        }
        by_game.push_back(std::move(of_game));
    }
    std::vector<Decision> decisions;
    for (const std::vector<Decision>& d : by_game)
        decisions.insert(decisions.end(), d.begin(), d.end());
    Review review;
    if (seed) {
        ReviewOptions options;
        options.seed = *seed;
        review = review_decisions(decisions, options, &review_stop);
    } else {
        for (size_t i = 0; i < games.size() && !review.cancelled; ++i) {
            ReviewOptions options;
            options.seed = review_seed(games[i]);
            Review of_game = review_decisions(by_game[i], options, &review_stop);
            review.cancelled = of_game.cancelled;
            for (GameReview& g : of_game.games) review.games.push_back(std::move(g));
        }
    }
    if (review.cancelled) return 130;
    if (const int err = put_line(review_json(review, decisions))) return write_failed(kStdout, err);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kavalo;
    SimOptions opt;
    std::string error;
    if (!parse_sim_args(argc, argv, opt, error)) {
        std::fprintf(stderr, "kavalo-sim: %s\n%s\n", error.c_str(), kSimUsage);
        return 2;
    }
    if (opt.help) {
        const int err = put_line(kSimUsage);
        return err != 0 ? write_failed(kStdout, err) : 0;
    }
    if (!opt.replay_path.empty()) return replay(opt.replay_path);
    if (!opt.review_path.empty()) {
        return review_file(opt.review_path,
                           opt.seeded ? std::optional<uint64_t>(opt.seed) : std::nullopt);
    }
    const uint64_t seed =
        opt.seeded
            ? opt.seed
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

    std::FILE* trace = nullptr;
    const std::string trace_name = opt.trace_path == "-" ? kStdout : opt.trace_path;
    if (opt.trace) {
        trace = opt.trace_path == "-" ? stdout : std::fopen(opt.trace_path.c_str(), "w");
        if (!trace) return write_failed(trace_name, errno);
        // With a kept match the trace reaches the disk only when the match file changes (the
        // store flushes it), never in between, so that the file and the trace always agree.
        if (!opt.save_match_path.empty()) std::setvbuf(trace, nullptr, _IOFBF, 1 << 24);
    }

    SavedMatchLoad saved;
    if (!opt.resume_path.empty()) {
        saved = load_saved_match(opt.resume_path, false);
        if (saved.status != SavedMatchLoad::Status::Ok) {
            std::string why = saved.status == SavedMatchLoad::Status::None
                                  ? "no saved match"
                                  : saved.reason + (saved.set_aside_path.empty()
                                                        ? std::string()
                                                        : "; set aside as " + saved.set_aside_path);
            std::fprintf(stderr, "kavalo-sim: cannot resume %s: %s\n", opt.resume_path.c_str(),
                         why.c_str());
            if (trace && trace != stdout) std::fclose(trace);
            return 1;
        }
    }

    // A resumed run goes on with the records the first part kept.
    std::vector<RecordedGame> kept;
    if (!opt.record_path.empty() && saved.status == SavedMatchLoad::Status::Ok &&
        saved_match_exists(opt.record_path)) {
        std::string reason;
        if (!read_record_file(opt.record_path, kept, reason)) {
            std::fprintf(stderr, "kavalo-sim: cannot go on with the records %s\n", reason.c_str());
            if (trace && trace != stdout) std::fclose(trace);
            return 1;
        }
    }

    catch_sigint();
    Simulation sim(seed, opt.matches, opt.players);
    GameRecorder recorder(sim.engine());
    bool record_failed = false;  // told once; the run goes on, and exits 1 at its end
    auto write_records = [&]() {
        std::vector<RecordedGame> all = recorder.games();
        if (const RecordedGame* g = recorder.in_play()) all.push_back(*g);
        std::string reason;
        if (!write_record_file(opt.record_path, all, reason)) {
            if (!record_failed) std::fprintf(stderr, "kavalo-sim: %s\n", reason.c_str());
            record_failed = true;
            return false;
        }
        return true;
    };
    if (!opt.record_path.empty()) {
        if (saved.status == SavedMatchLoad::Status::Ok) {
            const std::string lost = recorder.take_up(std::move(kept), saved.match);
            if (!lost.empty()) {
                std::fprintf(stderr, "kavalo-sim: the record of the game in play is lost: %s\n",
                             lost.c_str());
            }
        }
        sim.set_listener(&recorder);
    }
    sim.set_trace(trace);
    sim.set_stop_flag(&interrupted);
    if (!opt.save_match_path.empty()) sim.set_match_file(opt.save_match_path);
    if (!opt.save_match_path.empty() && !opt.record_path.empty()) {
        sim.set_before_save([&] { write_records(); });
    }
    if (saved.status == SavedMatchLoad::Status::Ok) sim.resume_from(saved.match);
    DecisionCapture* capture = nullptr;
    if (opt.review) {
        // Seat 1 as the simulator seats it (the same player and seed), its decisions kept.
        auto player = std::make_unique<DecisionCapture>(
            make_computer_player(opt.players[0], splitmix64_at(seed, 1)));
        capture = player.get();
        sim.set_player(1, std::move(player));
    }
    bool resumed = true;
    SimSummary sum = sim.run(&resumed);
    if (!resumed) {
        std::fprintf(stderr, "kavalo-sim: cannot resume %s: random state refused\n",
                     opt.resume_path.c_str());
        if (trace && trace != stdout) std::fclose(trace);
        return 1;
    }
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) sum.peak_rss_kib = usage.ru_maxrss;  // KiB on Linux
    if (sim.trace_error() != 0) {
        if (trace != stdout) std::fclose(trace);
        return write_failed(trace_name, sim.trace_error());
    }
    if (trace && trace != stdout && std::fclose(trace) != 0) return write_failed(trace_name, errno);
    if (!opt.record_path.empty() && (!write_records() || record_failed)) return 1;
    if (capture && !interrupted) {
        const std::vector<Decision>& decisions = capture->decisions();
        ReviewOptions options;
        options.seed = seed;
        const Review review = review_decisions(decisions, options, &review_stop);
        if (!review.cancelled) {
            if (const int err = put_line(review_json(review, decisions))) {
                return write_failed(kStdout, err);
            }
            return 0;
        }
    }
    const std::string summary =
        opt.players_given ? strength_summary_json(sum, opt.players) : summary_json(sum);
    if (const int err = put_line(summary)) return write_failed(kStdout, err);
    return interrupted ? 130 : 0;
}
