// kavalo-sim-combine FILE...
//
// The summaries of kavalo-sim --players runs of the same tables over other seeds (the last line
// of each FILE) taken together as one summary line, with the intervals worked out anew over
// all of them (bench/strength runs one simulator per core this way).
//
// Exit codes: 0 the summary written; 1 a file unreadable, not such a summary, or of other
// tables; 2 no file named.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "sim/summary.h"

int main(int argc, char** argv) {
    using namespace kavalo;
    if (argc < 2) {
        std::fputs("usage: kavalo-sim-combine FILE...\n", stderr);
        return 2;
    }
    SimSummary all;
    std::array<Strength, 4> players{};
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i]);
        if (!in) {
            std::fprintf(stderr, "kavalo-sim-combine: cannot read %s: %s\n", argv[i],
                         std::strerror(errno));
            return 1;
        }
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        SimSummary one;
        std::array<Strength, 4> seats{};
        std::string error;
        if (!read_strength_summary(last, one, seats, error)) {
            std::fprintf(stderr, "kavalo-sim-combine: %s: %s\n", argv[i], error.c_str());
            return 1;
        }
        if (i > 1 && seats != players) {
            std::fprintf(stderr, "kavalo-sim-combine: %s: other players than %s\n", argv[i],
                         argv[1]);
            return 1;
        }
        players = seats;
        add_summary(all, one);
    }
    const std::string text = strength_summary_json(all, players) + "\n";
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "kavalo-sim-combine: cannot write standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}
