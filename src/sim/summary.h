#pragma once
// What kavalo-sim prints when the matches are over: one JSON line of counts, and with
// --players each seat's strength, win rate and mean match total with their 95 % intervals.

#include <array>
#include <cstdint>
#include <string>

#include "engine/player.h"     // DecisionStats
#include "engine/strengths.h"  // Strength

namespace kavalo {

struct SimSummary {
    int matches = 0;
    int games = 0;
    int drawn = 0;
    int wins[4] = {};
    // Table time the pauses and speeches of those matches take in the real program.
    int64_t seconds = 0;
    // Sums over the finished matches of each seat's match total and of its square.
    int64_t total_sum[4] = {};
    double total_squares[4] = {};
    // The decisions of the seats that looked ahead, all seats together.
    DecisionStats decisions;
    // Largest resident memory of the process, KiB (set by kavalo-sim; 0 = not measured).
    int64_t peak_rss_kib = 0;
};
std::string summary_json(const SimSummary& s);
// The summary with each seat's strength (its --players letter), win rate with its 95 % Wilson
// interval and mean match total with its 95 % normal interval, the sums they come from (to
// combine runs) and the decision times of the seats that looked ahead.
std::string strength_summary_json(const SimSummary& s, const std::array<Strength, 4>& players);
// A line of strength_summary_json read back (the decisions' total time from their mean); false
// with the reason when it is not one.
bool read_strength_summary(const std::string& line, SimSummary& s, std::array<Strength, 4>& players,
                           std::string& error);
// Runs of the same tables over other seeds taken together: the counts and sums added, the
// largest decision time and memory kept.
void add_summary(SimSummary& into, const SimSummary& s);

struct Interval {
    double low = 0;
    double high = 0;
};
// 95 % Wilson score interval of a proportion of wins out of n.
Interval wilson_interval(int64_t wins, int64_t n);
// 95 % normal interval of the mean of n values given their sum and the sum of their squares.
Interval mean_interval(double sum, double squares, int64_t n);

}  // namespace kavalo
