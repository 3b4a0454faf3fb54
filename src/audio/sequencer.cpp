/*
 * Plays a parsed MIDI piece through FluidSynth, with the position counted in rendered frames.
 * load(), seek() and close() go through reset_to(), which sets cursor_ and next_ together, while
 * play() and pause() change only state_. render() sends the events that are due, moves the
 * position on and stops the piece at its end. Commands and render() share these fields without a
 * lock of their own.
 */
#include "audio/sequencer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace kavalo::audio {

const std::string& default_soundfont() {
    static const std::string path = [] {
        std::string p = KAVALO_SOUNDFONT;
        std::error_code ec;
        return !p.empty() && std::filesystem::is_regular_file(p, ec) ? p : std::string();
    }();
    return path;
}

Sequencer::Sequencer(int sample_rate, const std::string& soundfont) : rate_(sample_rate) {
    // Sound errors are never shown; FluidSynth would otherwise print to stderr.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
        fluid_set_log_function(level, nullptr, nullptr);
    }
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) return;
    fluid_settings_setnum(settings_, "synth.sample-rate", sample_rate);
    fluid_settings_setnum(settings_, "synth.gain", 0.7);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    synth_ = new_fluid_synth(settings_);
    if (synth_ != nullptr && !soundfont.empty()) {
        int id = fluid_synth_sfload(synth_, soundfont.c_str(), 1);
        soundfont_id_ = id == FLUID_FAILED ? -1 : id;
    }
}

Sequencer::~Sequencer() {
    // The synth was built on these settings, so it goes first.
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
}

int64_t Sequencer::frame_of(int64_t us) const {
    // Rounds to the nearest frame: at 44100 Hz, 1020 us is 44.98 frames and gives 45. Event times
    // and the end of the piece both pass through here, so they compare exactly with cursor_.
    return (us * rate_ + 500000) / 1000000;
}

int64_t Sequencer::position_ms() const {
    return rate_ > 0 ? cursor_ * 1000 / rate_ : 0;
}

void Sequencer::dispatch(const MidiEvent& e) {
    int ch = e.status & 0x0F;
    switch (e.status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth_, ch, e.data1);
            break;
        case 0x90:
            // In MIDI a note-on with velocity 0 means note-off.
            if (e.data2 == 0) {
                fluid_synth_noteoff(synth_, ch, e.data1);
            } else {
                fluid_synth_noteon(synth_, ch, e.data1, e.data2);
            }
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth_, ch, e.data1, e.data2);
            break;
        case 0xB0:
            fluid_synth_cc(synth_, ch, e.data1, e.data2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth_, ch, e.data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth_, ch, e.data1);
            break;
        case 0xE0:
            // Two 7-bit halves, the low one first: 0x00 and 0x40 give 8192, the centre.
            fluid_synth_pitch_bend(synth_, ch, e.data1 | (e.data2 << 7));
            break;
    }
}

// Silences the synth, restores the channel settings in force at `frame` and moves there.
void Sequencer::reset_to(int64_t frame) {
    if (synth_ != nullptr) fluid_synth_system_reset(synth_);
    next_ = 0;
    // Stops short of events at `frame` itself; render() sends those, so none is lost or sent
    // twice. Notes and key pressure are passed over, so no old note sounds after a seek.
    while (next_ < song_.events.size() && frame_of(song_.events[next_].us) < frame) {
        uint8_t kind = song_.events[next_].status & 0xF0;
        if (synth_ != nullptr && kind != 0x80 && kind != 0x90 && kind != 0xA0) {
            dispatch(song_.events[next_]);
        }
        ++next_;
    }
    cursor_ = frame;
}

void Sequencer::load(MidiSong song) {
    song_ = std::move(song);
    reset_to(0);
    state_ = State::Stopped;
}

void Sequencer::close() {
    song_ = MidiSong();
    reset_to(0);
    state_ = State::Closed;
}

void Sequencer::play() {
    if (state_ == State::Closed) return;
    state_ = cursor_ < frame_of(song_.length_us) ? State::Playing : State::Stopped;
}

void Sequencer::stop() {
    if (state_ == State::Closed) return;
    if (synth_ != nullptr) fluid_synth_all_sounds_off(synth_, -1);
    state_ = State::Stopped;
}

void Sequencer::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void Sequencer::seek(int64_t ms) {
    if (state_ == State::Closed) return;
    int64_t end = frame_of(song_.length_us);
    // A position past the end lands on the end, where play() stays stopped; a negative one becomes
    // 0.
    reset_to(std::clamp<int64_t>(ms * rate_ / 1000, 0, end));
    state_ = State::Stopped;
}

bool Sequencer::sounding() const {
    if (state_ == State::Playing) return true;
    // A paused piece may still hold voices in the synth, but render() gives silence for them.
    return state_ != State::Paused && synth_ != nullptr &&
           fluid_synth_get_active_voice_count(synth_) > 0;
}

void Sequencer::render(float* out, int frames) {
    // A paused piece holds its voices as they are; a quiet synth is not worth running.
    bool idle = synth_ == nullptr || state_ == State::Paused ||
                (state_ != State::Playing && quiet_frames_ > 2 * rate_);
    // A stopped synth runs on for two seconds after its last voice (88200 frames at 44100 Hz).
    // Zeros must still be written, as the caller may reuse a buffer with old sound in it.
    if (idle) {
        std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
        return;
    }
    int done = 0;
    while (done < frames) {
        int chunk = frames - done;
        if (state_ == State::Playing) {
            while (next_ < song_.events.size() && frame_of(song_.events[next_].us) <= cursor_) {
                dispatch(song_.events[next_++]);
            }
            int64_t end = frame_of(song_.length_us);
            if (next_ == song_.events.size() && cursor_ >= end) {
                state_ = State::Stopped;  // the piece has ended; its last notes ring out
            } else {
                // The chunk ends at the next event, which then starts on its exact frame: with
                // 1024 frames wanted and an event 441 ahead, 441 are rendered, the event is sent,
                // then 583 follow. Events up to cursor_ are already sent, so a chunk has at least
                // one frame and the loop moves on.
                int64_t limit =
                    next_ < song_.events.size() ? frame_of(song_.events[next_].us) : end;
                chunk = static_cast<int>(std::min<int64_t>(chunk, limit - cursor_));
            }
        }
        float* p = out + 2 * static_cast<size_t>(done);
        fluid_synth_write_float(synth_, chunk, p, 0, 2, p, 1, 2);
        if (state_ == State::Playing) cursor_ += chunk;
        done += chunk;
    }
    if (state_ == State::Playing || fluid_synth_get_active_voice_count(synth_) > 0) {
        quiet_frames_ = 0;
    } else {
        quiet_frames_ += frames;
    }
}

}  // namespace kavalo::audio
