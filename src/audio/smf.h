#pragma once
// Standard MIDI File reader: the channel events of every track merged into one list timed in
// microseconds through the file's tempo map.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavalo::audio {

struct MidiEvent {
    int64_t us;      // time from the start of the piece
    uint8_t status;  // channel message 0x80-0xEF
    uint8_t data1;
    uint8_t data2;
};

struct MidiSong {
    std::vector<MidiEvent> events;  // in playing order
    int64_t length_us = 0;          // end of the longest track
};

// Limits on a piece: a music file is at most this large, and a piece holds at most this many
// events (channel events and tempo changes). Real pieces stay far below both.
constexpr size_t kMaxSmfFileBytes = size_t{4} << 20;
constexpr size_t kMaxSmfEvents = 1'000'000;

// nullopt when the data is not a well-formed Standard MIDI File or holds more than
// kMaxSmfEvents events.
std::optional<MidiSong> parse_smf(const uint8_t* data, size_t size);
// nullopt when the path is not a regular file (a FIFO, device or folder is never read), is
// larger than kMaxSmfFileBytes, cannot be read or is not a Standard MIDI File within the limits.
std::optional<MidiSong> load_smf(const std::string& path);

}  // namespace kavalo::audio
