#pragma once
// The smallest sound files that play, for tests of what plays and what does not.

#include <QByteArray>

#include "common/sound_bytes.h"

namespace kavalo::test {

// The smallest Standard MIDI File that plays: one note of a quarter.
inline QByteArray tiny_midi() {
    return QByteArray::fromStdString(tiny_midi_bytes());
}

// One second of a quiet tone, 8-bit mono at 8000 Hz.
inline QByteArray tiny_wave() {
    return QByteArray::fromStdString(tiny_wave_bytes());
}

}  // namespace kavalo::test
