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

// nullopt when the data is not a well-formed Standard MIDI File.
std::optional<MidiSong> parse_smf(const uint8_t* data, size_t size);
// nullopt when the file cannot be read or is not a Standard MIDI File.
std::optional<MidiSong> load_smf(const std::string& path);

}  // namespace kavalo::audio
