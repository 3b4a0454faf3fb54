#pragma once
// The windows were laid out in twips, 15 to a pixel.

#include <cmath>

namespace kavalo {

inline constexpr int kTwipsPerPixel = 15;

// The nearest pixel. A whole number of twips never lies half-way (15 is odd); the fractional
// places of the start menu's grid (a fifth or a sixth of a picture) do not either.
inline int twips_to_px(double twips) {
    return static_cast<int>(std::nearbyint(twips / kTwipsPerPixel));
}

}  // namespace kavalo
