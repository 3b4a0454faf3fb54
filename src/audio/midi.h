#pragma once
// MIDI music and wave sounds. One MIDI piece is open at a time; failures stay silent (no
// device, missing or broken file) and never stop the game.

#include <string>

namespace kavalo {

// The engine's music and sounds (clsMIDI): a piece to open, play, loop and stop, and waves.
class MidiPlayer {
  public:
    MidiPlayer();   // stops and closes whatever was open
    ~MidiPlayer();  // stops and closes
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    const std::string& FileName() const;
    // Replaces the open piece; does not start playing. Neither the file nor the sound device is
    // touched here: the piece is read when first needed (Play or PlayLoop2 of any player), and
    // then behaves as if it had been opened here; closed unread by whatever would have closed it
    // (another player's FileName, construction or destruction).
    void FileName(const std::string& path);
    void Play();       // from the current position
    void StopM();      // keeps the position
    void PlayLoop2();  // restarts from the beginning when the piece has stopped

  private:
    std::string file_name_;
};

// Puts the sound output to sleep while nothing sounds (no CPU for mixing silence); the next
// sound wakes it. For the program's one-second timer.
void release_idle_sound_output();

// mode 0: asynchronous, does not interrupt a wave already playing; 1: loops; other: returns
// when the sound has ended. An empty name plays nothing. Returns non-zero when it played.
int play_wave(const std::string& file, int mode);

}  // namespace kavalo
