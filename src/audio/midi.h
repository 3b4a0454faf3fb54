#pragma once
// MIDI music and wave sounds. One MIDI piece is open at a time; failures stay silent (no
// device, missing or broken file) and never stop the game.

#include <functional>
#include <string>

namespace kavalo {

// Was clsMIDI; the members keep its routine names, which the engine follows step by step.
class MidiPlayer {
  public:
    MidiPlayer();   // stops and closes whatever was open
    ~MidiPlayer();  // stops and closes
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    const std::string& FileName() const;
    // Replaces the open piece; does not start playing. Neither the file nor the sound device is
    // touched here: the piece is read when first needed (Play, PlayLoop, PlayLoop2, Position,
    // Length or Mode of any player), and then behaves as if it had been opened here; closed
    // unread by whatever would have closed it (another player's FileName, construction or
    // destruction).
    void FileName(const std::string& path);
    void Play();  // from the current position
    void StopM();
    void Pause();
    void ResumeM();
    // Plays and restarts the piece each time it ends, letting events run through `pump`; returns
    // once Play or StopM was called from there and the piece has stopped.
    void PlayLoop(const std::function<void()>& pump);
    void PlayLoop2();  // restarts from the beginning when the piece has stopped
    long Position();
    void Position(long ms);
    long Length();
    std::string Mode();  // "STOPPED", "PLAYING", "PAUSED", or "" when nothing is open

  private:
    void PlayFromStart();

    std::string file_name_;
    bool looping_ = false;  // PlayLoop keeps the piece going; cleared by Play and StopM
};

// Puts the sound output to sleep while nothing sounds (no CPU for mixing silence); the next
// sound wakes it. For the program's one-second timer.
void release_idle_sound_output();

// mode 0: asynchronous, does not interrupt a wave already playing; 1: loops; other: returns
// when the sound has ended. An empty name plays nothing. Returns non-zero when it played.
int play_wave(const std::string& file, int mode);

}  // namespace kavalo
