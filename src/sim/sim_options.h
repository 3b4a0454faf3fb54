#pragma once
// The command line of kavalo-sim.

#include <array>
#include <cstdint>
#include <string>

#include "engine/strengths.h"

namespace kavalo {

struct SimOptions {
    bool help = false;
    bool seeded = false;
    uint64_t seed = 0;
    int matches = 1;
    bool trace = false;
    std::string trace_path;       // "-" = standard output
    std::string save_match_path;  // the match kept at each quiet point; "" = not kept
    std::string resume_path;      // a saved match to go on from; "" = a new match
    std::string record_path;      // the records of the games played, one JSON file; "" = none
    std::string replay_path;      // a record file whose games are played again for their trace
    // --players: the strength of each seat by its letter (engine/strengths.h: N = ふつう,
    // S = つよい); the summary then tells each seat's results with their confidence intervals.
    bool players_given = false;
    std::array<Strength, 4> players{};
    // --review-seed N: the matches of seed N played, then the review of seat 1's decisions
    // printed as JSON in place of the summary.
    bool review = false;
    // --review PATH: the review of seat 1's decisions in the games of a record file, printed the
    // same way; --seed N then seeds the review's play-outs as --review-seed N does (else 1).
    std::string review_path;
};

extern const char* const kSimUsage;
// False on bad arguments (unknown option, missing or malformed value, repeated option); then
// error says what was wrong, in one line without the program's name.
bool parse_sim_args(int argc, const char* const* argv, SimOptions& out, std::string& error);

}  // namespace kavalo
