#include "engine/random.h"

#include <chrono>
#include <ctime>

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
}  // namespace

ClockRandom::ClockRandom() : gen_(clock_seed()) {}
double ClockRandom::rnd() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen_);
}
void ClockRandom::randomize() {
    gen_.seed(clock_seed());
}

std::string SystemClock::date_text() {
    return format_now("%Y/%m/%d");
}
std::string SystemClock::time_text() {
    return format_now("%H:%M:%S");
}

}  // namespace kavalo
