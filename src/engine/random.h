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
    // The generator's whole state as text, for a saved match; empty when it cannot be saved
    // (a scripted source of the tests).
    virtual std::string state_text() const { return {}; }
    // Puts back a state from state_text(); false (and unchanged) when the text is not one.
    virtual bool restore_state(const std::string& /*text*/) { return false; }
};

// Deterministic source: randomize() does not reseed, so a seed fixes the whole run.
class SeededRandom : public RandomSource {
  public:
    explicit SeededRandom(uint64_t seed) : gen_(seed) {}
    double rnd() override { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
    void randomize() override {}
    std::string state_text() const override;
    bool restore_state(const std::string& text) override;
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
    std::string state_text() const override;
    bool restore_state(const std::string& text) override;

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
