/*
 * Turns the command line of kavalo-sim into SimOptions, or into a one-line error. parse_sim_args
 * walks the arguments once, marks each option that takes a value, and hands that value to the
 * check for its kind: a number, the four seats or a path. Conflicts between options are looked for
 * after the walk, so the order in which they were typed plays no part. Fields are filled as the
 * walk goes, so after a false return the options may be half written.
 */
#include "sim/sim_options.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace kavalo {

const char* const kSimUsage =
    "usage: kavalo-sim [--seed N] [--matches M] [--trace PATH|-] [--save-match PATH] "
    "[--resume PATH] [--players N,S,S,S] [--record PATH] [--review-seed N]\n"
    "       kavalo-sim --replay PATH\n"
    "       kavalo-sim --review PATH [--seed N]";

namespace {

// Digits with an optional minus before them, nothing else.
bool is_whole_number(const char* s) {
    // One minus is skipped so that "-5" passes here and gets the message about the range instead;
    // "--5" and "+5" still fail.
    if (*s == '-') ++s;
    // Catches both an empty value and a lone "-".
    if (*s == '\0') return false;
    for (; *s != '\0'; ++s) {
        if (*s < '0' || *s > '9') return false;
    }
    return true;
}

// The value v of option opt as a whole number from min up; on failure error says why.
template <class T>
bool parse_number(const std::string& opt, const char* v, T min, T& out, std::string& error) {
    const std::string got = ", got '" + std::string(v) + "'";
    if (!is_whole_number(v)) {
        error = opt + " needs a whole number" + got;
        return false;
    }
    T n{};
    // from_chars reports overflow through ec and leaves n unchanged. For an unsigned T it also
    // refuses a minus, which is why the next test looks at *v itself.
    const auto r = std::from_chars(v, v + std::strlen(v), n);
    // Tested before overflow, so -99999999999 is told the lower bound, not the upper one. "-0" is
    // refused here as well.
    if (*v == '-' || (r.ec == std::errc() && n < min)) {  // min is never below 0
        error = opt + " must be " + std::to_string(min) + " or more" + got;
        return false;
    }
    if (r.ec != std::errc()) {  // digits only: too many of them
        error = opt + " must be at most " + std::to_string(std::numeric_limits<T>::max()) + got;
        return false;
    }
    // Written only after all the tests, so a refused value leaves the option's default in place.
    out = n;
    return true;
}

// Four seats' strengths, "N,S,S,S": exactly four strength letters separated by commas.
bool parse_players(const char* v, std::array<Strength, 4>& out) {
    const std::string text = v;
    if (text.size() != 7) return false;
    // Even positions hold letters and odd ones commas; i / 2 turns positions 0, 2, 4, 6 into the
    // indexes 0 to 3 of seats 1 to 4.
    for (size_t i = 0; i < 7; ++i) {
        const char c = text[i];
        if (i % 2 == 1) {
            if (c != ',') return false;
        } else if (const StrengthInfo* s = strength_of_letter(c)) {
            // Seats are stored as they are met: when the third letter is wrong, out[0] and out[1]
            // have already changed.
            out[i / 2] = s->strength;
        } else {
            return false;
        }
    }
    return true;
}

// "N or S": the letters of every strength, for the message of a wrong --players.
std::string strength_letters() {
    std::string t;
    const auto all = strengths();
    for (size_t i = 0; i < all.size(); ++i) {
        // " or " goes before the last letter and ", " before the others, so three letters would
        // read "A, B or C".
        if (i > 0) t += i + 1 == all.size() ? " or " : ", ";
        t += all[i].sim_letter;
    }
    return t;
}

}  // namespace

bool parse_sim_args(int argc, const char* const* argv, SimOptions& out, std::string& error) {
    bool have_seed = false, have_matches = false, have_trace = false, have_save = false,
         have_resume = false, have_players = false, have_record = false, have_replay = false,
         have_review = false, have_review_file = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Help does not end the walk: a bad argument after it still fails. It has no flag below,
        // so it may be repeated.
        if (a == "-h" || a == "--help") {
            out.help = true;
            continue;
        }
        // Points to the flag of the option met. A new option needs a flag here and a branch below;
        // without the branch its value would end up in replay_path, the last case of the path
        // branch.
        bool* const have = a == "--seed"          ? &have_seed
                           : a == "--matches"     ? &have_matches
                           : a == "--trace"       ? &have_trace
                           : a == "--save-match"  ? &have_save
                           : a == "--resume"      ? &have_resume
                           : a == "--players"     ? &have_players
                           : a == "--record"      ? &have_record
                           : a == "--replay"      ? &have_replay
                           : a == "--review-seed" ? &have_review
                           : a == "--review"      ? &have_review_file
                                                  : nullptr;
        if (!have) {
            // The size test makes an empty argument and a lone "-" unexpected arguments, not
            // unknown options.
            error = (a.size() > 1 && a[0] == '-' ? "unknown option '" : "unexpected argument '") +
                    a + "'";
            return false;
        }
        if (*have) {
            error = a + " is given more than once";
            return false;
        }
        *have = true;
        if (i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        // Steps i onto the value so that the loop does not read it as an option. A leading dash
        // means nothing here: "--trace --seed" traces to a file named "--seed".
        const char* v = argv[++i];
        if (a == "--seed" || a == "--review-seed") {
            // Both options fill out.seed, so they can't be told apart by it; the last check
            // refuses the pair. The minimum is spelled uint64_t{0} because T is deduced from it
            // and from out.seed, and the two must agree.
            if (!parse_number(a, v, uint64_t{0}, out.seed, error)) return false;
            out.seeded = true;
            out.review = a == "--review-seed";
        } else if (a == "--matches") {
            if (!parse_number(a, v, 1, out.matches, error)) return false;
        } else if (a == "--players") {
            if (!parse_players(v, out.players)) {
                error = "--players needs four of " + strength_letters() +
                        " separated by commas, got '" + std::string(v) + "'";
                return false;
            }
            out.players_given = true;
        } else if (a == "--trace") {
            if (*v == '\0') {
                error = "--trace needs a file name, or - for standard output";
                return false;
            }
            out.trace_path = v;
            out.trace = true;
        } else {
            if (*v == '\0') {
                error = a + " needs a file name";
                return false;
            }
            (a == "--save-match" ? out.save_match_path
             : a == "--resume"   ? out.resume_path
             : a == "--record"   ? out.record_path
             : a == "--review"   ? out.review_path
                                 : out.replay_path) = v;
        }
    }
    if (have_replay && (have_seed || have_matches || have_trace || have_save || have_resume ||
                        have_players || have_record)) {
        error = "--replay takes no other option";
        return false;
    }
    // --seed is missing from this list on purpose, as it may go with --review.
    if (have_review_file && (have_matches || have_trace || have_save || have_resume ||
                             have_players || have_record || have_replay || have_review)) {
        error = "--review takes no other option but --seed";
        return false;
    }
    // A review is of the seeded matches played from their start.
    if (have_review && (have_seed || have_save || have_resume)) {
        // Names only the first conflict found, in the order seed, save, resume.
        error = std::string("--review-seed goes with neither ") + (have_seed   ? "--seed"
                                                                   : have_save ? "--save-match"
                                                                               : "--resume");
        return false;
    }
    return true;
}

}  // namespace kavalo
