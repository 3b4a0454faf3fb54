#pragma once
// What MidiPlayer and play_wave (audio/midi.h) ask of the sound output: the one open MIDI
// piece and the wave channel, as a table of calls. The output lives in kavalo_audio (SDL2_mixer,
// FluidSynth); the program takes the same table from the module modules/kavalo-audio.so beside it,
// loaded when the first sound is asked for, so that starting the program (the start menu) loads
// none of the sound libraries (audio/loader.cpp).

#include <string>

namespace kavalo::audio {

enum class PieceState { None, Stopped, Playing, Paused };  // None: nothing open, or no output
enum class PlayFrom { Here, Restart, Start };  // Restart: stopped first; Start: from 0 ms

struct AudioCalls {
    // Names the piece; it is read when first needed (play, state, position, length, seek).
    void (*name_piece)(const std::string& path);
    void (*close_piece)();  // stops and closes, without opening the output for it
    void (*play_piece)(PlayFrom from);
    void (*stop_piece)();
    void (*pause_piece)();
    PieceState (*piece_state)();
    long (*piece_position_ms)();
    void (*seek_piece)(long ms);
    long (*piece_length_ms)();
    void (*sleep_if_silent)();
    int (*play_wave)(const std::string& path, int mode);
};

// The calls the program uses: the output itself (kavalo_audio) or, in the program, the module's
// (kavalo_audio_loader), silent when the module cannot be loaded.
const AudioCalls& audio_calls();

// The calls of the module at `path` (kavalo_audio_loader), or calls that sound nothing when it
// cannot be loaded or has no entry. The program loads modules/kavalo-audio.so of its folder.
const AudioCalls& load_audio_module(const std::string& path);

// The calls made on this library's own output (audio/piece.cpp).
const AudioCalls& device_calls();

}  // namespace kavalo::audio
