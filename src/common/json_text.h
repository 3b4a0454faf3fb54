#pragma once
// Numbers as the program's JSON writes them (the simulator's trace, the record files, the
// review): whole numbers in full, fractions with a fixed number of decimals (so that a line is
// the same on every run of the same seed).

#include <charconv>
#include <cstdio>
#include <string>

namespace kavalo {

inline void put_int(std::string& b, long long v) {
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, v);
    b.append(t, r.ptr);
}

inline void put_fixed(std::string& b, double v, int decimals) {
    char t[48];
    std::snprintf(t, sizeof t, "%.*f", decimals, v);
    b += t;
}

}  // namespace kavalo
