#pragma once
// Conversion between UTF-8 (memory) and CP932 (the settings file on disk). Never fails:
// bytes that are not valid CP932 become U+FFFD, characters CP932 lacks become '?'.

#include <string>
#include <string_view>

namespace kavalo::cp932 {

// First byte of a double-byte character.
inline bool is_lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
inline bool is_trail(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

std::string to_utf8(std::string_view cp932);
std::string from_utf8(std::string_view utf8);
// Replaces every invalid UTF-8 sequence with U+FFFD.
std::string clean_utf8(std::string_view utf8);
// Length in bytes of the valid UTF-8 sequence starting at s[i]; 0 when it is not valid.
std::size_t utf8_seq_len(std::string_view s, std::size_t i);

// True when CP932 holds every character of the UTF-8 text.
bool encodable(std::string_view utf8);
// True when s is valid UTF-8; *has_multibyte tells whether any character is not ASCII.
bool is_valid_utf8(std::string_view s, bool* has_multibyte = nullptr);
// UTF-16 (no byte order mark) to UTF-8; broken units become U+FFFD.
std::string utf16_to_utf8(std::string_view utf16, bool little_endian);

}  // namespace kavalo::cp932
