#pragma once
// What this process has read so far, for tests that a call leaves a large file unread without
// timing it: rchar of /proc/self/io, the bytes of every read() and its kin (of all threads).

#include <cstdio>

namespace kavalo::test {

// The bytes read so far; -1 where the system does not tell.
inline long long bytes_read_so_far() {
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (!f) return -1;
    long long n = -1;
    if (std::fscanf(f, "rchar: %lld", &n) != 1) n = -1;
    std::fclose(f);
    return n;
}

}  // namespace kavalo::test
