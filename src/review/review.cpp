/*
 * Judges decisions by playing each candidate move out on the same sampled worlds and comparing
 * mean outcomes, where lower is better. decision_at builds a Decision from a seat's view;
 * review_decision checks it, plays a few pilot chunks, sizes the rest from them and works out
 * means, errors and the mark; review_decisions does this down a list and groups the results by
 * game. Worker threads share a chunk counter and a stop flag and write to separate places, so the
 * numbers follow from the seed and not from the scheduling. The GameReview and Review methods sum
 * up what is already stored.
 */
#include "review/review.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "common/splitmix64.h"
#include "engine/strong_player.h"

namespace kavalo {

GameState visible_table(const SeatView& seat) {
    GameState g;
    seat.copy_visible(g);
    for (int s = 1; s <= kSlots; ++s) {
        // A slot with 0 holds no card; cards are numbered from 1, so there is nothing to mark for
        // it.
        if (seat.hand(s) != 0) g.used_card(seat.hand(s)) = -1;
    }
    for (int i = 1; i <= seat.discard_count(); ++i) g.used_card(seat.discard(i)) = -1;
    for (int c = 1; c <= kCards; ++c) {
        if (seat.on_table(c)) g.used_card(c) = -1;
    }
    return g;
}

Decision decision_at(const SeatView& seat, TurnPoint point, std::vector<Move> moves,
                     const Move& made) {
    Decision d;
    d.table = visible_table(seat);
    d.seat = seat.seat();
    d.offer_first = seat.offer_first();
    d.point = point;
    d.moves = std::move(moves);
    d.made = made;
    d.game = seat.game_no();
    return d;
}

// The higher threshold is tested first, since a loss that reaches it normally passes the lower one
// too. Both limits are inclusive: with the defaults 40 is Doubtful, 149 is still Doubtful and 150
// is Bad.
Mark mark_for(double loss, const ReviewOptions& options) {
    if (loss >= options.bad_loss) return Mark::Bad;
    if (loss >= options.doubtful_loss) return Mark::Doubtful;
    return Mark::None;
}

namespace {

// The chunks [first, last) of one decision played by up to `threads` threads, each chunk into
// its own place, so that the outcome does not depend on which thread played it. False when
// cancelled.
bool play_chunks(const Decision& d, const std::vector<Move>& moves, const ReviewOptions& options,
                 uint64_t seed, int first, int last, std::vector<MoveOutcomes>& chunks,
                 const std::atomic<bool>* cancel) {
    if (last <= first) return true;
    // Done before a thread starts, as the workers write into elements that must not move; growing
    // keeps the chunks below `first` from an earlier call.
    chunks.resize(static_cast<size_t>(last));
    std::atomic<int> next{first};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        const SeatView seat(d.table, d.seat, d.offer_first);
        for (;;) {
            if (cancel && cancel->load()) {
                stopped = true;
                return;
            }
            // The atomic step gives each index to one thread only. The counter may run past
            // `last`, by one for each worker that finds nothing left.
            const int c = next++;
            if (c >= last) return;
            // The seed comes from the chunk's index, so a chunk has the same worlds whichever
            // thread takes it and whether it belongs to the pilot or the rest.
            chunks[static_cast<size_t>(c)] =
                play_out_moves(seat, d.point, moves, options.chunk_worlds,
                               splitmix64_at(seed, static_cast<uint64_t>(c) + 1));
        }
    };
    int threads = options.threads > 0 ? options.threads
                                      : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, which becomes 1 here. The early return above keeps the
    // upper bound at 1 or more, as clamp needs.
    threads = std::clamp(threads, 1, last - first);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return !stopped;
}

// Whether the moves are ones the seat could make at that point of the table: a decision read
// from a file is played out only then.
bool makes_sense(const Decision& d, const std::vector<Move>& moves) {
    if (d.seat < 1 || d.seat > kPlayers || d.offer_first < 0 || d.offer_first > kPlayers) {
        return false;
    }
    const SeatView seat(d.table, d.seat, d.offer_first);
    for (const Move& m : moves) {
        // A pass fits an offer or a meld phase. At a discard it goes on to the switch and is
        // refused there, its kind not being Discard.
        if (m.kind == MoveKind::Pass && d.point != TurnPoint::Discard) continue;
        bool ok = false;
        switch (d.point) {
            case TurnPoint::Offer:
                // The engine offers the ways its cards allow; another way falls back to the
                // first, so only the kind matters here.
                ok = m.claims && call_kind(m) != CallKind::Tietoi && d.offer_first != 0;
                break;
            case TurnPoint::MeldPhase:
                ok = (meld_kind(m) != 0 || m.kind == MoveKind::Discard) && legal_turn_move(seat, m);
                break;
            case TurnPoint::Discard:
                ok = m.kind == MoveKind::Discard && legal_turn_move(seat, m);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Chunks played before the budget is set from the mean length of their games.
constexpr int kPilotChunks = 4;

}  // namespace

DecisionReview review_decision(const Decision& d, const ReviewOptions& options,
                               const std::atomic<bool>* cancel) {
    DecisionReview r;
    std::vector<Move> moves = d.moves;
    auto made = std::find_if(moves.begin(), moves.end(),
                             [&](const Move& m) { return same_cards(m, d.made); });
    // A move made that is not in the list is added at the end, so that it has an index and is
    // played out like the others. The iterator is taken anew because push_back may move the
    // elements.
    if (made == moves.end()) {
        moves.push_back(d.made);
        made = moves.end() - 1;
    }
    r.made = static_cast<int>(made - moves.begin());
    for (const Move& m : moves) r.choices.push_back({m, 0, 0});
    // Returning here leaves `sampled` false with the choices listed at 0, no loss and no mark.
    if (!makes_sense(d, moves)) return r;
    const auto n = static_cast<int64_t>(moves.size());
    const int per_chunk = std::max(1, options.chunk_worlds);
    ReviewOptions opts = options;
    opts.chunk_worlds = per_chunk;

    std::vector<MoveOutcomes> chunks;
    if (!play_chunks(d, moves, opts, opts.seed, 0, kPilotChunks, chunks, cancel)) {
        r.cancelled = true;
        return r;
    }
    if (!chunks.front().sampled) return r;
    int64_t pilot_turns = 0;
    for (const MoveOutcomes& c : chunks) pilot_turns += c.turns;
    // Worked example with the defaults and 5 moves: the pilot is 4 * 8 * 5 = 160 games; if they
    // took 3200 turns, a game is 20 turns, and the turn budget gives 400000 / (20 * 5) = 4000
    // worlds. The floor of 1 keeps the division below from a zero.
    const double turns_per_game = std::max(
        1.0, static_cast<double>(pilot_turns) / static_cast<double>(kPilotChunks * per_chunk * n));
    const auto by_turns =
        static_cast<int64_t>(static_cast<double>(opts.most_turns) / (turns_per_game * n));
    // The tighter of the two budgets counts, but least_worlds overrides both. In the example 60000
    // / 5 = 12000 worlds by games and 4000 by turns, so 4000.
    const int64_t worlds =
        std::max<int64_t>(opts.least_worlds, std::min(opts.most_games / n, by_turns));
    // Rounded up to whole chunks, 4000 worlds making 500, and never fewer than the pilot, whose
    // chunks are kept and counted in the total.
    const int count =
        std::max<int>(kPilotChunks, static_cast<int>((worlds + per_chunk - 1) / per_chunk));
    if (!play_chunks(d, moves, opts, opts.seed, kPilotChunks, count, chunks, cancel)) {
        r.cancelled = true;
        return r;
    }

    r.sampled = true;
    r.worlds = count * per_chunk;
    // The outcome of move i on the w-th world of chunk c.
    auto outcome = [&](const MoveOutcomes& c, int64_t i, int w) {
        // Each move has a run of per_chunk outcomes: with 8 worlds a chunk, move 2 on world 3 is
        // at 2 * 8 + 3 = 19.
        return c.outcome[static_cast<size_t>(i * per_chunk + w)];
    };
    const double worlds_d = r.worlds;
    std::vector<int64_t> sums(static_cast<size_t>(n), 0);
    for (const MoveOutcomes& c : chunks) {
        r.turns += c.turns;
        for (int64_t i = 0; i < n; ++i) {
            for (int w = 0; w < per_chunk; ++w) sums[static_cast<size_t>(i)] += outcome(c, i, w);
        }
    }
    for (int64_t i = 0; i < n; ++i) {
        ChoiceReview& ch = r.choices[static_cast<size_t>(i)];
        ch.expected = static_cast<double>(sums[static_cast<size_t>(i)]) / worlds_d;
        double squares = 0;
        for (const MoveOutcomes& c : chunks) {
            for (int w = 0; w < per_chunk; ++w) {
                const double dev = outcome(c, i, w) - ch.expected;
                squares += dev * dev;
            }
        }
        // The first division gives the variance, the second that of the mean: squares of 640000
        // over 64 worlds give sqrt(156.25) = 12.5.
        ch.error = std::sqrt(squares / worlds_d / worlds_d);
        // Whole-number sums over equally many worlds are compared, so ties are exact, and the
        // strict test leaves them to the lower index.
        if (sums[static_cast<size_t>(i)] < sums[static_cast<size_t>(r.best)]) {
            r.best = static_cast<int>(i);
        }
    }
    r.loss = r.choices[static_cast<size_t>(r.made)].expected -
             r.choices[static_cast<size_t>(r.best)].expected;
    // The error is taken from the difference on each world, so luck that both moves share cancels
    // out. When the move made is the best, each difference is 0 and so is the error.
    double squares = 0;
    for (const MoveOutcomes& c : chunks) {
        for (int w = 0; w < per_chunk; ++w) {
            const double dev = outcome(c, r.made, w) - outcome(c, r.best, w) - r.loss;
            squares += dev * dev;
        }
    }
    r.loss_error = std::sqrt(squares / worlds_d / worlds_d);
    r.mark = mark_for(r.loss, opts);
    return r;
}

int GameReview::played() const {
    return static_cast<int>(std::count_if(decisions.begin(), decisions.end(),
                                          [](const DecisionReview& r) { return r.sampled; }));
}

int GameReview::agreed() const {
    return static_cast<int>(
        std::count_if(decisions.begin(), decisions.end(),
                      [](const DecisionReview& r) { return r.sampled && r.agreed(); }));
}

double GameReview::agreement() const {
    const int n = played();
    return n ? 100.0 * agreed() / n : 100;
}

double GameReview::points_lost() const {
    double lost = 0;
    // Decisions that were not sampled have a loss of 0, so they need no filter here.
    for (const DecisionReview& r : decisions) lost += r.loss;
    return lost;
}

std::vector<double> GameReview::curve() const {
    std::vector<double> out;
    for (const DecisionReview& r : decisions) {
        // One value per decision keeps positions aligned with `decisions`; one that was not
        // sampled shows as 0.
        out.push_back(r.choices.empty() ? 0 : r.choices[static_cast<size_t>(r.made)].expected);
    }
    return out;
}

int Review::decisions() const {
    int n = 0;
    for (const GameReview& g : games) n += static_cast<int>(g.decisions.size());
    return n;
}

namespace {

// Agreement over the sampled decisions of the games `take` accepts, in percent (100 for none).
template <class Take>
double agreement_of(const std::vector<GameReview>& games, Take&& take) {
    // Counts are pooled before dividing, so long games weigh more: 1 of 2 and 8 of 8 give 90
    // percent, not the 75 of averaged percentages.
    int n = 0, agreed = 0;
    for (const GameReview& g : games) {
        if (!take(g)) continue;
        n += g.played();
        agreed += g.agreed();
    }
    return n ? 100.0 * agreed / n : 100;
}

}  // namespace

double Review::agreement() const {
    return agreement_of(games, [](const GameReview&) { return true; });
}

double Review::points_lost() const {
    double lost = 0;
    for (const GameReview& g : games) lost += g.points_lost();
    return lost;
}

double Review::agreement(int32_t match) const {
    return agreement_of(games, [&](const GameReview& g) { return g.match == match; });
}

double Review::points_lost(int32_t match) const {
    double lost = 0;
    for (const GameReview& g : games) lost += g.match == match ? g.points_lost() : 0;
    return lost;
}

std::vector<double> Review::curve(int32_t match) const {
    std::vector<double> out;
    for (const GameReview& g : games) {
        if (g.match != match) continue;
        const std::vector<double> c = g.curve();
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

Review review_decisions(const std::vector<Decision>& decisions, const ReviewOptions& options,
                        const std::atomic<bool>* cancel, const ReviewProgress& progress) {
    Review out;
    const int total = static_cast<int>(decisions.size());
    for (int i = 0; i < total; ++i) {
        const Decision& d = decisions[static_cast<size_t>(i)];
        ReviewOptions opts = options;
        // Drawn from the position in the list, so a decision's result changes if others are put in
        // or taken out before it.
        opts.seed = splitmix64_at(options.seed, static_cast<uint64_t>(i) + 1);
        DecisionReview r = review_decision(d, opts, cancel);
        if (r.cancelled) {
            out.cancelled = true;
            // The game this decision is of, when some of it was reviewed, is not whole.
            if (!out.games.empty() && out.games.back().match == d.match &&
                out.games.back().game == d.game) {
                out.games.back().cancelled = true;
            }
            return out;
        }
        // Only the last game is compared, so the decisions of a game must stand together; one that
        // comes back later gets a second entry.
        if (out.games.empty() || out.games.back().match != d.match ||
            out.games.back().game != d.game) {
            out.games.push_back({d.match, d.game, {}, false});
        }
        out.games.back().decisions.push_back(std::move(r));
        if (progress) progress(i + 1, total);
    }
    return out;
}

}  // namespace kavalo
