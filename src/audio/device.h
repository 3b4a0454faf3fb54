#pragma once
// The program's one audio output: SDL2_mixer with the MIDI sequencer on the music hook and wave
// sounds on one mixer channel. Opened on first use, closed at program exit. Every failure
// leaves it closed and silent.

#include <mutex>
#include <string>

#include "audio/sequencer.h"

namespace kavalo::audio {

// Opens the device on the first call; later calls answer whether it is open. After a failure
// it stays closed until device_close().
bool device_open();
bool device_is_open();
// Closes the device; the next device_open() tries again. Runs by itself at program exit.
void device_close();

// While nothing sounds (no piece playing or ringing out, no wave) the output is put to sleep:
// the sound card's stream and its thread stop, so that an idle program does not wake 43 times
// a second to mix silence. The piece, its position and the soundfont stay; device_open()
// wakes the output again. Call from the thread that opens the device (the program's timer).
void device_sleep_if_silent();
// Whether the output is awake (open and not asleep).
bool device_is_awake();

// Access to the sequencer, locked against the audio thread; get() is null when the device is
// closed.
class SequencerLock {
  public:
    SequencerLock();
    Sequencer* get() const { return seq_; }
    Sequencer* operator->() const { return seq_; }
    explicit operator bool() const { return seq_ != nullptr; }

  private:
    std::unique_lock<std::mutex> lock_;
    Sequencer* seq_ = nullptr;
};

// Wave playback with the semantics of play_wave(); 1 when the sound started, 0 otherwise.
int device_play_wave(const std::string& path, int mode);
bool device_wave_playing();
void device_stop_wave();

}  // namespace kavalo::audio
