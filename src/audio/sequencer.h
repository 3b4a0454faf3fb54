#pragma once
// One FluidSynth synthesiser with the General MIDI soundfont (loaded once) playing one MIDI
// piece. Timing follows the rendered frames, so the same object serves the audio device and
// offline rendering. Not thread-safe: the caller serialises render() and the commands.

#include <cstdint>
#include <string>

#include "audio/smf.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace kavalo::audio {

// The General MIDI soundfont the build found (empty when none was installed).
const std::string& default_soundfont();

class Sequencer {
  public:
    enum class State { Closed, Stopped, Playing, Paused };

    Sequencer(int sample_rate, const std::string& soundfont = default_soundfont());
    ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    bool has_soundfont() const { return soundfont_id_ >= 0; }

    void load(MidiSong song);  // replaces the piece, stopped at its start
    void close();              // nothing open afterwards
    void play();               // from the current position; at the end it stays stopped
    void stop();               // silences, keeps the position
    void pause();              // freezes sound and position
    void seek(int64_t ms);     // stops at that position (0 = the start)

    State state() const { return state_; }
    // Whether it makes sound: a piece playing, or notes of a stopped piece still ringing out.
    bool sounding() const;
    int64_t position_ms() const;
    int64_t length_ms() const { return song_.length_us / 1000; }

    // Fills `frames` interleaved stereo frames.
    void render(float* out, int frames);

  private:
    int64_t frame_of(int64_t us) const;
    void dispatch(const MidiEvent& e);
    void reset_to(int64_t frame);

    int rate_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    int soundfont_id_ = -1;
    MidiSong song_;
    State state_ = State::Closed;
    int64_t cursor_ = 0;        // frames from the start of the piece
    size_t next_ = 0;           // next event to send
    int64_t quiet_frames_ = 0;  // frames rendered since the last voice ended while not playing
};

}  // namespace kavalo::audio
