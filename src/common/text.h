#pragma once
// Small text helpers shared by the engine and the windows. Header-only, plain C++.

#include <string>

namespace kavalo {

// `s` without the `blanks` at either end (a name from the settings file, a typed name).
inline std::string trim_spaces(const std::string& s, const char* blanks = " ") {
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

}  // namespace kavalo
