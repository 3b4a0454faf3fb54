#pragma once
// A review as one JSON document (kavalo-sim's output): per decision the choices with their
// expected results, the move made, the engine's best, the loss and the mark; per game and in
// all, the agreement with the engine and the expected points lost. Expected results are the
// look-ahead's measure: the seat's charge, 1000 below nothing for a game won; lower is better.

#include <string>
#include <vector>

#include "review/review.h"

namespace kavalo {

// decisions: those the review was made of, in the same order (their tables name the cards).
std::string review_json(const Review& review, const std::vector<Decision>& decisions);

}  // namespace kavalo
