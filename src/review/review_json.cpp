/*
 * Renders a review as a single JSON object by appending to one string from start to end.
 * review_json writes the overall totals, then the matches with their curves, then the games with
 * their decisions and choices, while the helpers append numbers, cards and labels to that string.
 * The review holds the results and the separate decision list holds the seats and tables, so the
 * two are walked side by side.
 */
#include "review/review_json.h"

#include "common/json_text.h"
#include "model/state.h"

namespace kavalo {

namespace {

// Expected points with one decimal.
void put_number(std::string& b, double v) {
    put_fixed(b, v, 1);
}

const char* point_name(TurnPoint p) {
    switch (p) {
        case TurnPoint::Offer:
            return "call";
        case TurnPoint::MeldPhase:
            return "meld";
        case TurnPoint::Discard:
            return "discard";
    }
    // Reached only by a value outside the three cases; the point is then an empty string.
    return "";
}

// The quotes are part of the result because the caller appends it bare: a mark becomes a JSON
// string, None the JSON value null.
const char* mark_name(Mark m) {
    switch (m) {
        case Mark::Doubtful:
            return "\"疑問手\"";
        case Mark::Bad:
            return "\"悪手\"";
        case Mark::None:
            break;
    }
    return "null";
}

// The cards a move puts down, by card number (1-52): slot 8 of a call is the discard claimed.
void put_cards(std::string& b, const Decision& d, const Move& m) {
    b += '[';
    for (int i = 0; i < m.n; ++i) {
        const int32_t s = m.slot[static_cast<size_t>(i)];
        // A slot outside 1 to kSlots gives card 0 instead of a lookup in the hand.
        int32_t card = s >= 1 && s <= kSlots ? d.table.hand(d.seat, s) : 0;
        if (m.claims && s == kSlots) card = d.table.last_discard;
        if (i > 0) b += ',';
        b += std::to_string(card);
    }
    b += ']';
}

void put_totals(std::string& b, double agreement, double lost) {
    b += "\"agreement\":";
    put_number(b, agreement);
    b += ",\"points_lost\":";
    put_number(b, lost);
}

}  // namespace

std::string review_json(const Review& review, const std::vector<Decision>& decisions) {
    std::string b = "{\"measure\":\"charge, a game won -1000; lower is better\",\"decisions\":";
    b += std::to_string(review.decisions());
    b += ',';
    put_totals(b, review.agreement(), review.points_lost());
    b += ",\"cancelled\":";
    b += review.cancelled ? "true" : "false";
    b += ",\"matches\":[";
    for (size_t gi = 0; gi < review.games.size(); ++gi) {
        const int32_t m = review.games[gi].match;
        // A match is written at its first game, so its games must stand together: matches 1, 1, 2
        // give two entries, but 1, 2, 1 would list match 1 twice.
        if (gi > 0 && review.games[gi - 1].match == m) continue;
        if (gi > 0) b += ',';
        b += "{\"match\":" + std::to_string(m) + ',';
        put_totals(b, review.agreement(m), review.points_lost(m));
        b += ",\"curve\":[";
        const std::vector<double> curve = review.curve(m);
        for (size_t i = 0; i < curve.size(); ++i) {
            if (i > 0) b += ',';
            put_number(b, curve[i]);
        }
        b += "]}";
    }
    b += "]";
    b += ",\"games\":[";
    // Runs on across games without a reset: after a first game of 5 decisions, the next starts at
    // decisions[5]. If the list runs out, the remaining decisions are left out.
    size_t k = 0;
    for (size_t gi = 0; gi < review.games.size(); ++gi) {
        const GameReview& g = review.games[gi];
        if (gi > 0) b += ',';
        b += "{\"match\":" + std::to_string(g.match) + ",\"game\":" + std::to_string(g.game) + ',';
        put_totals(b, g.agreement(), g.points_lost());
        b += ",\"decisions\":[";
        for (size_t i = 0; i < g.decisions.size() && k < decisions.size(); ++i, ++k) {
            const DecisionReview& r = g.decisions[i];
            const Decision& d = decisions[k];
            if (i > 0) b += ',';
            b += "{\"seat\":" + std::to_string(d.seat) + ",\"point\":\"" + point_name(d.point) +
                 "\",\"choices\":[";
            for (size_t c = 0; c < r.choices.size(); ++c) {
                const ChoiceReview& ch = r.choices[c];
                if (c > 0) b += ',';
                b += "{\"move\":\"" + to_string(ch.move) + "\",\"cards\":";
                put_cards(b, d, ch.move);
                b += ",\"expected\":";
                put_number(b, ch.expected);
                b += ",\"error\":";
                put_number(b, ch.error);
                b += '}';
            }
            // Both are zero-based positions in the choices list just written.
            b += "],\"made\":" + std::to_string(r.made) + ",\"best\":" + std::to_string(r.best) +
                 ",\"loss\":";
            put_number(b, r.loss);
            b += ",\"loss_error\":";
            put_number(b, r.loss_error);
            b += ",\"mark\":";
            b += mark_name(r.mark);
            b += ",\"worlds\":" + std::to_string(r.worlds) + '}';
        }
        b += "]}";
    }
    b += "]}";
    return b;
}

}  // namespace kavalo
