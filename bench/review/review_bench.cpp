// The review of seat 1's decisions in simulated matches (seat 1 on the rules, or つよい with
// --strong): the wall time of a whole game's review and of a whole match's (ten games), on the
// threads given (run under `taskset -c 0,1` with --threads 2 for the figures of
// docs/performance.md). With --spread, each decision of the matches is reviewed under several
// seeds and the spread of its loss is printed: the measurement the marks' thresholds rest on.
//
//   bench_review [--seeds FIRST LAST] [--threads N] [--strong] [--spread K]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/computer_player.h"
#include "engine/strong_player.h"
#include "review/capture.h"
#include "review/review.h"
#include "sim/simulator.h"

namespace kavalo {
namespace {

double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<Decision> decisions_of_match(uint64_t seed, bool strong) {
    Simulation sim(seed, 1);
    std::unique_ptr<Player> inner;
    if (strong) {
        inner = std::make_unique<StrongPlayer>(seed);
    } else {
        inner = std::make_unique<ComputerPlayer>();
    }
    auto capture = std::make_unique<DecisionCapture>(std::move(inner));
    DecisionCapture* kept = capture.get();
    sim.set_player(1, std::move(capture));
    sim.run();
    return kept->decisions();
}

int run(int argc, char** argv) {
    uint64_t first = 1, last = 5;
    int threads = 2, spread = 0;
    bool strong = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seeds") && i + 2 < argc) {
            first = std::strtoull(argv[++i], nullptr, 10);
            last = std::strtoull(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--strong")) {
            strong = true;
        } else if (!std::strcmp(argv[i], "--spread") && i + 1 < argc) {
            spread = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: bench_review [--seeds FIRST LAST] [--threads N] "
                         "[--strong] [--spread K]\n");
            return 2;
        }
    }
    ReviewOptions options;
    options.threads = threads;

    if (spread > 1) {
        // Each decision of each seed's match under `spread` seeds: the standard
        // deviation of its loss over the seeds, and the loss error the review itself reports.
        std::vector<double> sds, errors;
        for (uint64_t seed = first; seed <= last; ++seed) {
            std::vector<Decision> all = decisions_of_match(seed, strong);
            for (const Decision& d : all) {
                double sum = 0, squares = 0;
                for (int k = 0; k < spread; ++k) {
                    ReviewOptions o = options;
                    o.seed = 1000 + static_cast<uint64_t>(k);
                    const DecisionReview r = review_decision(d, o);
                    sum += r.loss;
                    squares += r.loss * r.loss;
                    errors.push_back(r.loss_error);
                }
                const double mean = sum / spread;
                sds.push_back(std::sqrt(std::max(0.0, squares / spread - mean * mean)));
            }
        }
        auto quantile = [](std::vector<double> v, double q) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
        };
        std::printf(
            "decisions %zu, loss sd over seeds: median %.1f, 90%% %.1f, 99%% %.1f, "
            "max %.1f; loss error reported: median %.1f, 90%% %.1f, max %.1f\n",
            sds.size(), quantile(sds, 0.5), quantile(sds, 0.9), quantile(sds, 0.99),
            quantile(sds, 1.0), quantile(errors, 0.5), quantile(errors, 0.9),
            quantile(errors, 1.0));
        return 0;
    }

    double worst_game = 0, worst_match = 0, total_match = 0;
    int matches = 0;
    for (uint64_t seed = first; seed <= last; ++seed) {
        const std::vector<Decision> all = decisions_of_match(seed, strong);
        double t0 = now_s();
        const Review whole = review_decisions(all, options);
        const double match_s = now_s() - t0;
        // Each game again on its own: its time as a game's review.
        for (int game = 1; game <= 10; ++game) {
            std::vector<Decision> one;
            for (const Decision& d : all) {
                if (d.game == game) one.push_back(d);
            }
            t0 = now_s();
            review_decisions(one, options);
            worst_game = std::max(worst_game, now_s() - t0);
        }
        int marks[3] = {};
        for (const GameReview& g : whole.games) {
            for (const DecisionReview& r : g.decisions) ++marks[static_cast<int>(r.mark)];
        }
        worst_match = std::max(worst_match, match_s);
        total_match += match_s;
        ++matches;
        std::printf(
            "seed %llu: %d decisions, match reviewed in %.2f s, agreement %.1f %%, "
            "points lost %.0f, 疑問手 %d, 悪手 %d\n",
            static_cast<unsigned long long>(seed), whole.decisions(), match_s, whole.agreement(),
            whole.points_lost(), marks[1], marks[2]);
    }
    std::printf(
        "threads %d: game review at most %.2f s; match review mean %.2f s, at most "
        "%.2f s\n",
        threads, worst_game, total_match / matches, worst_match);
    return 0;
}

}  // namespace
}  // namespace kavalo

int main(int argc, char** argv) {
    return kavalo::run(argc, argv);
}
