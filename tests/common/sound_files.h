#pragma once
// The smallest sound files that play, for tests of what plays and what does not.

#include <QByteArray>

namespace kavalo::test {

// The smallest Standard MIDI File that plays: one note of a quarter.
inline QByteArray tiny_midi() {
    return QByteArray::fromHex(
        "4d546864000000060000000100604d54726b0000000c00903c40608"
        "03c4000ff2f00");
}

// One second of a quiet tone, 8-bit mono at 8000 Hz.
inline QByteArray tiny_wave() {
    QByteArray data(8000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(128 + ((i / 8) % 2 ? 20 : -20));
    QByteArray h("RIFF");
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) h.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        h.append(static_cast<char>(v & 0xFF));
        h.append(static_cast<char>(v >> 8));
    };
    u32(36 + static_cast<quint32>(data.size()));
    h.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    h.append("data");
    u32(static_cast<quint32>(data.size()));
    return h + data;
}

}  // namespace kavalo::test
