#pragma once
// splitmix64: a Weyl sequence (the state grows by a fixed odd step) scrambled by a mixer. It
// seeds in one step, which a Mersenne Twister does not (its whole state is rebuilt at each
// seed), and is plenty for shuffling a stock or deriving unrelated seeds from one.

#include <cstdint>

namespace kavalo {

inline constexpr std::uint64_t kSplitMix64Step = 0x9E3779B97F4A7C15ull;

// The mixer: every bit of z reaches every bit of the answer.
constexpr std::uint64_t splitmix64_mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The n-th output (from 1) of the sequence that starts at seed.
constexpr std::uint64_t splitmix64_at(std::uint64_t seed, std::uint64_t n) {
    return splitmix64_mix(seed + kSplitMix64Step * n);
}

class SplitMix64 {
  public:
    explicit constexpr SplitMix64(std::uint64_t seed = 0) : state_(seed) {}
    constexpr std::uint64_t next() { return splitmix64_mix(state_ += kSplitMix64Step); }
    // In [0, 1), from the top 53 bits.
    constexpr double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    constexpr void reseed(std::uint64_t seed) { state_ = seed; }

  private:
    std::uint64_t state_;
};

}  // namespace kavalo
