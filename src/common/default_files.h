#pragma once
// The default pictures (in gazou/) and sounds (in sound/) that the build makes, the install
// copies and the settings' defaults name. cmake/DefaultFiles.cmake reads the two lists below,
// one quoted name a line between their BEGIN and END lines: keep that shape.

#include <array>

namespace kavalo {

// Set n (1-4), picture k (1-4) at (n - 1) * 4 + (k - 1).
// clang-format off
inline constexpr std::array<const char*, 16> kDefaultPictures = {
    // BEGIN default pictures
    "shojo1_01.jpg",
    "shojo1_02.jpg",
    "shojo1_03.jpg",
    "shojo1_04.jpg",
    "shojo2_01.jpg",
    "shojo2_02.jpg",
    "shojo2_03.jpg",
    "shojo2_04.jpg",
    "shojo3_01.jpg",
    "shojo3_02.jpg",
    "shojo3_03.jpg",
    "shojo3_04.jpg",
    "shojo4_01.jpg",
    "shojo4_02.jpg",
    "shojo4_03.jpg",
    "shojo4_04.jpg",
    // END default pictures
};

// The seven sound fields in order: music while playing, game won, game lost, match won, match
// lost, then the two voices.
inline constexpr std::array<const char*, 7> kDefaultSounds = {
    // BEGIN default sounds
    "Cafe_GM.mid",
    "b01_クリア.mid",
    "b02_ゲームオーバー.mid",
    "DX_Jingle10.mid",
    "DX_Jingle14.mid",
    "yatta.wav",
    "katta.wav",
    // END default sounds
};
// clang-format on

}  // namespace kavalo
