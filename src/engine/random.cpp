#include "engine/random.h"

#include <chrono>
#include <ctime>
#include <sstream>

namespace kavalo {

namespace {
uint64_t clock_seed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::string format_now(const char* fmt) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, fmt, &tm);
    return buf;
}
// The standard text form of the engine: its words and position, separated by spaces.
std::string engine_text(const std::mt19937_64& gen) {
    std::ostringstream out;
    out << gen;
    return out.str();
}

// Reads the whole text or nothing: a partial or malformed state leaves gen as it was.
bool read_engine(std::mt19937_64& gen, const std::string& text) {
    std::istringstream in(text);
    std::mt19937_64 read;
    in >> read;
    if (in.fail()) return false;
    in >> std::ws;
    if (!in.eof()) return false;
    gen = read;
    return true;
}
}  // namespace

std::string SeededRandom::state_text() const {
    return engine_text(gen_);
}
bool SeededRandom::restore_state(const std::string& text) {
    return read_engine(gen_, text);
}

ClockRandom::ClockRandom() : gen_(clock_seed()) {}
double ClockRandom::rnd() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen_);
}
void ClockRandom::randomize() {
    gen_.seed(clock_seed());
}
std::string ClockRandom::state_text() const {
    return engine_text(gen_);
}
bool ClockRandom::restore_state(const std::string& text) {
    return read_engine(gen_, text);
}

std::string SystemClock::date_text() {
    return format_now("%Y/%m/%d");
}
std::string SystemClock::time_text() {
    return format_now("%H:%M:%S");
}

}  // namespace kavalo
