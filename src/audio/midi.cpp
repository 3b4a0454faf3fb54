#include "audio/midi.h"

#include <utility>

#include "audio/device.h"

namespace kavalo {
namespace {

using audio::Sequencer;

// The piece named last, not read yet. It stands for the one open piece: closing that drops it
// unread, and the first player that needs the piece reads it. Players are used from the
// program's one interface thread. Never destroyed, for players destroyed at exit.
struct Unread {
    bool named = false;
    std::string path;
};
Unread& unread() {
    static Unread* u = new Unread;
    return *u;
}

// Reads and opens the piece named last, once; a file that cannot be read opens nothing.
void open_unread() {
    Unread& u = unread();
    if (!u.named) return;
    u.named = false;
    // Read and parse outside the audio lock.
    auto song = audio::load_smf(u.path);
    if (!song || !audio::device_open()) return;
    audio::SequencerLock seq;
    if (seq) seq->load(std::move(*song));
}

// Stop and close whatever piece is open, without opening the device for it.
void stop_and_close() {
    unread().named = false;
    if (!audio::device_is_open()) return;
    audio::SequencerLock seq;
    if (seq) {
        seq->stop();
        seq->close();
    }
}

}  // namespace

MidiPlayer::MidiPlayer() {
    stop_and_close();
}

MidiPlayer::~MidiPlayer() {
    stop_and_close();
}

const std::string& MidiPlayer::FileName() const {
    return file_name_;
}

void MidiPlayer::FileName(const std::string& path) {
    file_name_ = path;
    stop_and_close();
    // Only named: a piece set while the music is off is never read, nor the device opened.
    unread() = {true, path};
}

void MidiPlayer::Play() {
    open_unread();
    audio::device_open();  // wakes the output when it sleeps
    audio::SequencerLock seq;
    if (!seq) return;
    seq->stop();
    seq->play();
}

void MidiPlayer::StopM() {
    audio::SequencerLock seq;
    if (seq) seq->stop();
}

void MidiPlayer::PlayLoop2() {
    open_unread();
    {
        audio::SequencerLock seq;
        if (!seq || seq->state() != Sequencer::State::Stopped) return;
    }
    audio::device_open();  // wakes the output when it sleeps
    audio::SequencerLock seq;
    if (!seq) return;
    seq->seek(0);
    seq->play();
}

void release_idle_sound_output() {
    audio::device_sleep_if_silent();
}

int play_wave(const std::string& file, int mode) {
    if (file.empty()) return 0;
    return audio::device_play_wave(file, mode);
}

}  // namespace kavalo
