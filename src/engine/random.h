#pragma once
// The random source and the clock the engine depends on; injectable so that tests and the
// simulator run deterministically.

#include <cstdint>
#include <random>
#include <string>

namespace kavalo {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Uniform in [0, 1).
    virtual double rnd() = 0;
    // "Seed the random generator from the clock".
    virtual void randomize() = 0;
};

// Deterministic source: randomize() does not reseed, so a seed fixes the whole run.
class SeededRandom : public RandomSource {
  public:
    explicit SeededRandom(uint64_t seed) : gen_(seed) {}
    double rnd() override { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
    void randomize() override {}
    // Starts the sequence of `seed` again (a look-ahead replays one sampled world per choice).
    void reseed(uint64_t seed) { gen_.seed(seed); }

  private:
    std::mt19937_64 gen_;
};

// The program's source: reseeds from the clock when asked.
class ClockRandom : public RandomSource {
  public:
    ClockRandom();
    double rnd() override;
    void randomize() override;

  private:
    std::mt19937_64 gen_;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::string date_text() = 0;  // e.g. "2026/12/16"
    virtual std::string time_text() = 0;  // e.g. "07:15:02"
};

class SystemClock : public Clock {
  public:
    std::string date_text() override;
    std::string time_text() override;
};

}  // namespace kavalo
