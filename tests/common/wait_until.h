#pragma once
// The tests' one waiting loop: check a condition until it holds, with a ceiling that only
// guards against a hang (it is never a measure of the machine's speed).

#include <chrono>
#include <thread>

namespace kavalo::test {

// Checks `done` until it holds, calling `between()` after each check that failed; tells
// whether it holds.
template <class Done, class Between>
bool poll_until(const Done& done, const Between& between, std::chrono::milliseconds ceiling) {
    const auto until = std::chrono::steady_clock::now() + ceiling;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return done();
        between();
    }
    return true;
}

// For a condition another thread brings about (the audio device's progress: bytes rendered, a
// position reached): the 2 ms between checks only give that thread the CPU, they measure
// nothing, and the ceiling is there only against a hang.
template <class Done>
bool wait_for_thread(const Done& done,
                     std::chrono::milliseconds ceiling = std::chrono::seconds(60)) {
    return poll_until(
        done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }, ceiling);
}

}  // namespace kavalo::test
