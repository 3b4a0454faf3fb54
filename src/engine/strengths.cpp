/*
 * Keeps one constant table of strengths, which the lookups search by enum value, key or letter,
 * and builds a player by calling the factory stored in the entry found.
 */
#include "engine/strengths.h"

#include <array>

#include "engine/computer_player.h"
#include "engine/strong_player.h"

namespace kavalo {

namespace {

std::unique_ptr<Player> make_normal(uint64_t) {
    return std::make_unique<ComputerPlayer>();
}

std::unique_ptr<Player> make_strong(uint64_t seed) {
    return std::make_unique<StrongPlayer>(seed);
}

constexpr std::array kStrengths = {
    StrengthInfo{Strength::Normal, "normal", QT_TRANSLATE_NOOP("TableWindow", "ふつう"), 'N',
                 make_normal},
    StrengthInfo{Strength::Strong, "strong", QT_TRANSLATE_NOOP("TableWindow", "つよい"), 'S',
                 make_strong},
};

// Runs at compile time, so an entry out of enum order stops the build.
constexpr bool in_enum_order() {
    for (size_t i = 0; i < kStrengths.size(); ++i) {
        if (kStrengths[i].strength != static_cast<Strength>(i)) return false;
    }
    return true;
}
static_assert(in_enum_order(), "strength_info() indexes the list by the enum's value");

}  // namespace

// The span views a constant with static lifetime, so it and pointers to its entries stay valid.
std::span<const StrengthInfo> strengths() {
    return kStrengths;
}

const StrengthInfo& strength_info(Strength strength) {
    const auto i = static_cast<size_t>(strength);
    // A value outside the table gets Normal: 2 fails 2 < 2, and a negative one wraps to a huge
    // size_t.
    return i < kStrengths.size() ? kStrengths[i] : kStrengths.front();
}

const StrengthInfo* strength_of_key(std::string_view key) {
    for (const StrengthInfo& s : kStrengths) {
        // Compares the text, case included: "Strong" finds nothing.
        if (key == s.key) return &s;
    }
    return nullptr;
}

const StrengthInfo* strength_of_letter(char letter) {
    for (const StrengthInfo& s : kStrengths) {
        if (letter == s.sim_letter) return &s;
    }
    return nullptr;
}

std::unique_ptr<Player> make_computer_player(Strength strength, uint64_t seed) {
    return strength_info(strength).make(seed);
}

}  // namespace kavalo
