#pragma once
// Whole files as bytes, for tests that compare a file before and after.

#include <fstream>
#include <iterator>
#include <string>

namespace kavalo::test {

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace kavalo::test
