#pragma once
// A finished review as bytes, for keeping (the history keeps a game's review beside its record,
// so that a second look at the game is instant), and what a kept review must match to be taken
// again: the method that made it and the options that change its results.

#include <cstdint>
#include <string>
#include <string_view>

#include "record/record.h"
#include "review/review.h"

namespace kavalo {

// The version of the review's method: raised whenever the same decisions and options would be
// weighed differently (the look-ahead, the sampling, the measure), so that no review kept by an
// earlier method is taken for one of this.
constexpr int kReviewMethod = 1;
// The version of the binary form below; a reader refuses a newer one.
constexpr int kReviewFormat = 1;

// Binary form: "KVW", one byte of version, the length of the fields as a varint, then the
// fields packed with zlib (record/packing.h): every field of the review, the moves as the
// game's record writes them and the doubles by their bits, so it reads back exactly.
std::string encode_review(const GameReview& review);
// Refuses, with the reason, another magic, a newer version, data that does not unpack to its
// length, and fields out of range (a move that cannot be, an index past the choices, a number
// that is not finite); `out` is left as it was then.
bool decode_review(std::string_view bytes, GameReview& out, std::string& reason);

// A short text naming the method's version and the options that change a review's results
// (seed, budget, chunks, thresholds); not the threads, which do not.
std::string review_method(const ReviewOptions& options);

// The seed a game's review uses unless told otherwise: splitmix64 over the game's binary record
// (encode_binary), so that the game gives the same review from the history or from a file.
uint64_t review_seed(const RecordedGame& game);

}  // namespace kavalo
