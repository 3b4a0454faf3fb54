#pragma once
// The review of a seat's decisions by the つよい player's look-ahead: at each decision every
// legal move is played out on worlds sampled from what that seat could see then (the hidden
// hands dealt at random, never the real ones), and the move made is compared with the best.
//
// The measure is the つよい player's: the seat's outcome of a game is its charge, or 1000 below
// nothing for a game won; an expected result is its mean, so LOWER IS BETTER throughout, and a
// loss (the expected points lost by a move) is the move's expected result less the best's.
//
// A review is deterministic for its seed and the same whatever the number of threads: the
// worlds are played in fixed chunks, each with a seed of its own, and summed in chunk order.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/move.h"
#include "engine/player.h"
#include "model/state.h"

namespace kavalo {

// One decision of a seat, as that seat saw it: what a record of the game or a scripted seat
// hands to the review.
struct Decision {
    // The table as the seat saw it (visible_table): the other hands are empty and the cards
    // out of the stock are only those the seat can see.
    GameState table;
    int32_t seat = 0;
    // During an offer, the seat after the discarder (SeatView::offer_first); 0 otherwise.
    int32_t offer_first = 0;
    // Offer: a call offered and its pass; MeldPhase: the next meld or lay-off, or the pass that
    // ends the phase, and also the discards, which end it with that card (a person's turn as
    // Engine::legal_moves lists it); Discard: the discard.
    TurnPoint point = TurnPoint::Discard;
    std::vector<Move> moves;  // the legal moves, in the order the engine lists them
    Move made;
    // Where the decision lies: the match (from 1) and the game in it (1-10).
    int32_t match = 1;
    int32_t game = 0;
    // In a recorded game, the index in its moves of the move made (for a pass that ends a meld
    // phase, which the record does not hold, of the move after it); -1 when not known.
    int32_t move_index = -1;
};

// What `seat` sees of the table, as a GameState that tells nothing more: the other hands
// emptied, and a card marked out of the stock only when the seat sees it (its hand, the pile,
// the melds), so that the cards hidden from it are all alike.
GameState visible_table(const SeatView& seat);
// The decision at this moment of `seat` (its view), with the legal moves and the move made.
Decision decision_at(const SeatView& seat, TurnPoint point, std::vector<Move> moves,
                     const Move& made);

enum class Mark { None, Doubtful, Bad };  // -, 疑問手, 悪手

struct ReviewOptions {
    uint64_t seed = 1;
    // Threads that play the chunks; 0: one per core.
    int threads = 0;
    // The budget of one decision: ten times a つよい decision's at the most, in games played out
    // (shared by the moves) and in turns played out; the turns decide early in a game, where a
    // game played out is long.
    int64_t most_games = 60000;
    int64_t most_turns = 400000;
    // Worlds per chunk, and the fewest worlds a decision gets.
    int chunk_worlds = 8;
    int least_worlds = 64;
    // Losses (expected points) from which a move is marked 疑問手 and 悪手 (docs/review.md).
    double doubtful_loss = 40;
    double bad_loss = 150;
};

struct ChoiceReview {
    Move move;
    double expected = 0;  // mean outcome, lower is better
    double error = 0;     // its standard error
    bool operator==(const ChoiceReview&) const = default;
};

struct DecisionReview {
    std::vector<ChoiceReview> choices;  // the decision's moves, in their order
    int made = 0;                       // index of the move made in choices
    int best = 0;                       // index of the engine's best (ties: the lower index)
    double loss = 0;                    // choices[made].expected - choices[best].expected
    double loss_error = 0;              // standard error of the loss (paired by world)
    Mark mark = Mark::None;
    int worlds = 0;
    int64_t turns = 0;  // turns played out
    // false: nothing was played, as the seat is not one of the table's or a move is not one it
    // could make at that point, or what it saw does not add up.
    bool sampled = false;
    bool cancelled = false;
    bool agreed() const { return made == best; }
    bool operator==(const DecisionReview&) const = default;
};

// A set of decisions reviewed, by game.
struct GameReview {
    int32_t match = 1;
    int32_t game = 0;
    std::vector<DecisionReview> decisions;
    // Stopped by the flag before its last decision: the decisions here are only the first ones.
    bool cancelled = false;
    // The share of the decisions played out where the move made was the engine's best, in
    // percent (100 for none); the expected points lost in all.
    double agreement() const;
    double points_lost() const;
    // Decisions played out, and those of them where the move made was the best.
    int played() const;
    int agreed() const;
    // The expected result of the move made, decision by decision (the graph of the game).
    std::vector<double> curve() const;
    bool operator==(const GameReview&) const = default;
};

struct Review {
    std::vector<GameReview> games;
    bool cancelled = false;  // stopped by the flag: the games and decisions so far
    int decisions() const;
    // Over every game, as GameReview's.
    double agreement() const;
    double points_lost() const;
    // The same over the games of one match (counted from 1), and its graph game after game.
    double agreement(int32_t match) const;
    double points_lost(int32_t match) const;
    std::vector<double> curve(int32_t match) const;
};

// The mark of a loss under the thresholds of `options`.
Mark mark_for(double loss, const ReviewOptions& options);

// Called after each decision reviewed: decisions done, decisions in all.
using ReviewProgress = std::function<void(int done, int total)>;

// Reviews one decision. `cancel`, when set, is looked at between chunks; a review stopped by
// it says cancelled and holds nothing else.
DecisionReview review_decision(const Decision& decision, const ReviewOptions& options,
                               const std::atomic<bool>* cancel = nullptr);
// Reviews the decisions in their order (decision i with a seed of its own from options.seed
// and i), grouped by match and game as they come.
Review review_decisions(const std::vector<Decision>& decisions, const ReviewOptions& options,
                        const std::atomic<bool>* cancel = nullptr,
                        const ReviewProgress& progress = {});

}  // namespace kavalo
