#pragma once
// The smallest sound files that play, as bytes, for tests of what plays and what does not.
// Plain C++: the audio tests use it without Qt (sound_files.h gives the same as QByteArray).

#include <cstdint>
#include <string>

namespace kavalo::test {

// The smallest Standard MIDI File that plays: one note of a quarter.
inline std::string tiny_midi_bytes() {
    static const unsigned char bytes[] = {0x4d, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00,
                                          0x00, 0x00, 0x01, 0x00, 0x60, 0x4d, 0x54, 0x72, 0x6b,
                                          0x00, 0x00, 0x00, 0x0c, 0x00, 0x90, 0x3c, 0x40, 0x60,
                                          0x80, 0x3c, 0x40, 0x00, 0xff, 0x2f, 0x00};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// One second of a quiet tone, 8-bit mono at 8000 Hz.
inline std::string tiny_wave_bytes() {
    std::string data(8000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(128 + ((i / 8) % 2 ? 20 : -20));
    std::string h = "RIFF";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        h.push_back(static_cast<char>(v & 0xFF));
        h.push_back(static_cast<char>(v >> 8));
    };
    u32(36 + static_cast<std::uint32_t>(data.size()));
    h += "WAVEfmt ";
    u32(16);    // format chunk size
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // samples a second
    u32(8000);  // bytes a second
    u16(1);     // bytes a frame
    u16(8);     // bits a sample
    h += "data";
    u32(static_cast<std::uint32_t>(data.size()));
    return h + data;
}

}  // namespace kavalo::test
