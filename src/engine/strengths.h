#pragma once
// The computer players' strengths, each described once: the 強さ menu, the preferences file and
// kavalo-sim --players all read this list, so a new strength is one more entry here (and its
// player). ふつう, the first, is the default and the game as it always was.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/player.h"

#ifndef QT_TRANSLATE_NOOP
// Spelled as Qt spells it, so either definition may come first (model/texts.h does the same).
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace kavalo {

// In the order of strengths(): Normal = ComputerPlayer exactly; Strong = StrongPlayer, which
// looks ahead by playing sampled games out (engine/strong_player.h).
enum class Strength { Normal, Strong };

struct StrengthInfo {
    Strength strength;
    const char* key;        // its value of "strength" in the preferences file
    const char* menu_text;  // its item of the 強さ menu (the source text; the window translates it)
    char sim_letter;        // its letter in kavalo-sim --players
    // A player of this strength. The seed fixes its own random choices, which never touch the
    // table's random source; a player without any ignores it.
    std::unique_ptr<Player> (*make)(uint64_t seed);
};

// Every strength, in menu order; the first is the default. strengths()[i].strength is
// Strength(i).
std::span<const StrengthInfo> strengths();
const StrengthInfo& strength_info(Strength strength);
inline bool is_default_strength(Strength strength) {
    return strength == strengths().front().strength;
}
// The entry of a preferences value or a --players letter; nullptr when there is none.
const StrengthInfo* strength_of_key(std::string_view key);
const StrengthInfo* strength_of_letter(char letter);

// A computer player of that strength (see StrengthInfo::make).
std::unique_ptr<Player> make_computer_player(Strength strength, uint64_t seed);

}  // namespace kavalo
