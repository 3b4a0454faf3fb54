#pragma once
// Arrays indexed the way the game rules count: hand(player 1-4, slot 1-8), used_card(1-52), ...
// Element 0 exists but is never used by the rules; indexes are checked in debug builds.

#include <array>
#include <cassert>
#include <cstddef>

namespace kavalo {

template <class T, int N, int First = 1>
class Arr {
  public:
    Arr() { fill(T{}); }
    T& operator()(int i) {
        assert(i >= First && i < First + N);
        return v_[static_cast<std::size_t>(i - First)];
    }
    const T& operator()(int i) const {
        assert(i >= First && i < First + N);
        return v_[static_cast<std::size_t>(i - First)];
    }
    void fill(const T& x) { v_.fill(x); }
    static constexpr int first() { return First; }
    static constexpr int last() { return First + N - 1; }
    bool operator==(const Arr&) const = default;

  private:
    std::array<T, N> v_;
};

template <class T, int N, int M>
class Arr2 {
  public:
    Arr2() { fill(T{}); }
    T& operator()(int i, int j) {
        assert(i >= 1 && i <= N && j >= 1 && j <= M);
        return v_[static_cast<std::size_t>((i - 1) * M + (j - 1))];
    }
    const T& operator()(int i, int j) const {
        assert(i >= 1 && i <= N && j >= 1 && j <= M);
        return v_[static_cast<std::size_t>((i - 1) * M + (j - 1))];
    }
    void fill(const T& x) { v_.fill(x); }
    bool operator==(const Arr2&) const = default;

  private:
    std::array<T, static_cast<std::size_t>(N* M)> v_;
};

}  // namespace kavalo
