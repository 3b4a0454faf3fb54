/*
 * Writes the result of a simulation as one line of JSON and reads such a line back, so that the
 * figures of several runs can be added up. strength_summary_json extends the line of summary_json
 * with the seats' strengths, the raw sums, and the rates and 95 % intervals worked out from them.
 * read_strength_summary takes back the counts and raw sums but not the rates and intervals, which
 * can be worked out again after add_summary. Key names and array layout must therefore stay the
 * same in writer and reader.
 */
#include "sim/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "common/json_text.h"

namespace kavalo {

// The closing brace must stay the very last character, with no newline after it, because
// strength_summary_json removes one character to go on with the object.
std::string summary_json(const SimSummary& s) {
    std::string b = "{\"matches\":";
    put_int(b, s.matches);
    b += ",\"games\":";
    put_int(b, s.games);
    b += ",\"drawn\":";
    put_int(b, s.drawn);
    b += ",\"wins\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        put_int(b, s.wins[i]);
    }
    b += "],\"seconds\":";
    put_int(b, s.seconds);
    b += '}';
    return b;
}

namespace {

// The normal quantile of 97.5 %: both 95 % intervals use it.
constexpr double kZ95 = 1.959963984540054;

}  // namespace

// Wilson score interval for a share of wins; unlike the plain normal interval it keeps a useful
// width at 0 or n wins. With 25 wins in 100 games the centre is about 0.259 and the half width
// 0.084, giving 0.176 to 0.343.
Interval wilson_interval(int64_t wins, int64_t n) {
    // Without games nothing is known about the rate, so the whole range is the answer; this also
    // avoids dividing by zero.
    if (n <= 0) return {0, 1};
    constexpr double z = kZ95;
    const double nn = static_cast<double>(n);
    const double p = static_cast<double>(wins) / nn;
    const double centre = (p + z * z / (2 * nn)) / (1 + z * z / nn);
    const double half = z / (1 + z * z / nn) * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn));
    // At 0 or n wins a bound falls right on 0 or 1, and rounding could push it just outside.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Needs only the sum, the sum of squares and the count, so the single totals need not be kept.
// Totals 10, 20 and 30 give sum 60 and squares 1400: mean 20, variance (1400 - 1200) / 2 = 100,
// half width 1.96 * sqrt(100 / 3), about 11.3.
Interval mean_interval(double sum, double squares, int64_t count) {
    const double n = static_cast<double>(count);
    double mean = 0, half = 0;
    if (n > 0) mean = sum / n;
    // One value has no spread to measure: the interval shrinks to the mean itself, and to 0 when
    // there are no values.
    if (n > 1) {
        // With nearly equal totals the difference can round to just below 0, and sqrt would then
        // give NaN.
        const double var = std::max(0.0, (squares - n * mean * mean) / (n - 1));
        half = kZ95 * std::sqrt(var / n);
    }
    return {mean - half, mean + half};
}

namespace {
// [low,high]
void put_interval(std::string& b, const Interval& v, int decimals) {
    b += '[';
    put_fixed(b, v.low, decimals);
    b += ',';
    put_fixed(b, v.high, decimals);
    b += ']';
}
}  // namespace

std::string strength_summary_json(const SimSummary& s, const std::array<Strength, 4>& players) {
    std::string b = summary_json(s);
    b.pop_back();  // the closing brace: the strength figures follow
    b += ",\"players\":\"";
    for (size_t i = 0; i < 4; ++i) {
        if (i) b += ',';
        b += strength_info(players[i]).sim_letter;
    }
    b += "\",\"total_sum\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        put_int(b, s.total_sum[i]);
    }
    b += "],\"total_squares\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        // A sum of squared whole numbers, so no decimals are needed.
        put_fixed(b, s.total_squares[i], 0);
    }
    b += "],\"win_rate\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        // Drawn games count in the divisor: 30 wins in 100 games give 0.3 even if 10 of them were
        // drawn.
        put_fixed(b, s.games > 0 ? static_cast<double>(s.wins[i]) / s.games : 0.0, 4);
    }
    b += "],\"win_rate_ci95\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        put_interval(b, wilson_interval(s.wins[i], s.games), 4);
    }
    b += "],\"mean_total\":[";
    // Totals are summed once per match, so their mean is taken over matches, not games.
    const double n = s.matches;
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        put_fixed(b, n > 0 ? static_cast<double>(s.total_sum[i]) / n : 0.0, 1);
    }
    b += "],\"mean_total_ci95\":[";
    for (int i = 0; i < 4; ++i) {
        if (i) b += ',';
        put_interval(
            b, mean_interval(static_cast<double>(s.total_sum[i]), s.total_squares[i], s.matches),
            1);
    }
    b += "],\"decisions\":";
    put_int(b, s.decisions.decisions);
    b += ",\"decision_ms_mean\":";
    put_fixed(b, s.decisions.decisions > 0 ? s.decisions.total_ms / s.decisions.decisions : 0.0, 2);
    b += ",\"decision_ms_max\":";
    put_fixed(b, s.decisions.max_ms, 2);
    // Left out when not above 0; the reader accepts a line without it.
    if (s.peak_rss_kib > 0) {
        b += ",\"peak_rss_kib\":";
        put_int(b, s.peak_rss_kib);
    }
    b += '}';
    return b;
}

namespace {

// The value after "key": in a summary line; nullptr when the key is not there.
const char* value_after(const std::string& line, const char* key) {
    // The quotes and colon are part of the search, so "mean_total" does not match inside
    // "mean_total_ci95".
    const std::string quoted = std::string("\"") + key + "\":";
    const auto at = line.find(quoted);
    return at == std::string::npos ? nullptr : line.c_str() + at + quoted.size();
}

// Moves p past the number read, so the caller finds the separator there; p stays put when there is
// no number.
bool read_number(const char*& p, double& out) {
    char* end = nullptr;
    out = std::strtod(p, &end);
    if (end == p) return false;
    p = end;
    return true;
}

// n numbers of "key":[a,b,...] (n = 1: "key":a).
bool read_numbers(const std::string& line, const char* key, double* out, int n) {
    const char* p = value_after(line, key);
    if (!p) return false;
    if (n > 1 && *p++ != '[') return false;
    for (int i = 0; i < n; ++i) {
        // A line cut short ends in the string's terminating zero, which matches no separator, so
        // the reading stops there.
        if (i > 0 && *p++ != ',') return false;
        if (!read_number(p, out[i])) return false;
    }
    return n == 1 || *p == ']';
}

}  // namespace

bool read_strength_summary(const std::string& line, SimSummary& s, std::array<Strength, 4>& players,
                           std::string& error) {
    s = SimSummary{};
    const char* seats = value_after(line, "players");
    if (!seats || *seats++ != '"') {
        error = "no strength summary (kavalo-sim --players)";
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        // Letters stand at offsets 0, 2, 4, 6, commas at 1, 3, 5 and the closing quote at 7.
        const StrengthInfo* k = strength_of_letter(seats[2 * i]);
        if (!k || seats[2 * i + 1] != (i < 3 ? ',' : '"')) {
            error = "the players are not four strength letters";
            return false;
        }
        players[i] = k->strength;
    }
    double one = 0, four[4] = {};
    // Numbers are read as double and cast to the field's own type; whole numbers up to 2^53 come
    // through exactly.
    const auto whole = [&](const char* key, auto& field) {
        if (!read_numbers(line, key, &one, 1)) return false;
        field = static_cast<std::remove_reference_t<decltype(field)>>(one);
        return true;
    };
    const auto seats_of = [&](const char* key, auto* field) {
        if (!read_numbers(line, key, four, 4)) return false;
        for (int i = 0; i < 4; ++i)
            field[i] = static_cast<std::remove_reference_t<decltype(field[0])>>(four[i]);
        return true;
    };
    double mean_ms = 0;
    const bool ok =
        whole("matches", s.matches) && whole("games", s.games) && whole("drawn", s.drawn) &&
        seats_of("wins", s.wins) && whole("seconds", s.seconds) &&
        seats_of("total_sum", s.total_sum) && seats_of("total_squares", s.total_squares) &&
        whole("decisions", s.decisions.decisions) && whole("decision_ms_mean", mean_ms) &&
        whole("decision_ms_max", s.decisions.max_ms);
    if (!ok) {
        error = "a figure of the summary is missing or malformed";
        return false;
    }
    // The line holds the mean, not the total; the total is needed for adding runs. It is
    // approximate, as the mean was written with two decimals.
    s.decisions.total_ms = mean_ms * static_cast<double>(s.decisions.decisions);
    if (value_after(line, "peak_rss_kib") && !whole("peak_rss_kib", s.peak_rss_kib)) {
        error = "peak_rss_kib is malformed";
        return false;
    }
    return true;
}

void add_summary(SimSummary& into, const SimSummary& s) {
    into.matches += s.matches;
    into.games += s.games;
    into.drawn += s.drawn;
    into.seconds += s.seconds;
    for (int i = 0; i < 4; ++i) {
        into.wins[i] += s.wins[i];
        into.total_sum[i] += s.total_sum[i];
        into.total_squares[i] += s.total_squares[i];
    }
    into.decisions.decisions += s.decisions.decisions;
    // Adding totals weights each run by its decisions: 100 at 2 ms and 300 at 4 ms give 1400 / 400
    // = 3.5 ms.
    into.decisions.total_ms += s.decisions.total_ms;
    into.decisions.max_ms = std::max(into.decisions.max_ms, s.decisions.max_ms);
    into.decisions.unsampled += s.decisions.unsampled;
    // The highest peak of a single run, not a sum over runs.
    into.peak_rss_kib = std::max(into.peak_rss_kib, s.peak_rss_kib);
}

}  // namespace kavalo
