#include "audio/midi.h"

#include <chrono>
#include <thread>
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
    looping_ = false;
    audio::device_open();  // wakes the output when it sleeps
    audio::SequencerLock seq;
    if (!seq) return;
    seq->stop();
    seq->play();
}

void MidiPlayer::StopM() {
    looping_ = false;
    audio::SequencerLock seq;
    if (seq) seq->stop();
}

void MidiPlayer::Pause() {
    audio::SequencerLock seq;
    if (seq) seq->pause();
}

void MidiPlayer::ResumeM() {
    // A paused piece goes on from where it stood. While PlayLoop runs further up the stack
    // (looping is set), that loop keeps restarting it, so the flag is kept.
    bool keep = looping_;
    Play();
    looping_ = keep;
}

void MidiPlayer::PlayLoop(const std::function<void()>& pump) {
    open_unread();
    audio::device_open();
    {
        audio::SequencerLock seq;
        if (seq) seq->play();
    }
    looping_ = true;
    for (;;) {
        if (pump) pump();
        std::string mode = Mode();
        if (mode == "STOPPED") {
            if (!looping_) return;
            PlayFromStart();
        } else if (mode.empty() && !looping_) {
            return;  // nothing open: no end would ever be reported
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // no busy loop
    }
}

void MidiPlayer::PlayLoop2() {
    open_unread();
    if (Mode() == "STOPPED") PlayFromStart();
}

void MidiPlayer::PlayFromStart() {
    audio::device_open();
    audio::SequencerLock seq;
    if (!seq) return;
    seq->seek(0);
    seq->play();
}

long MidiPlayer::Position() {
    open_unread();
    audio::SequencerLock seq;
    return seq && seq->state() != Sequencer::State::Closed ? static_cast<long>(seq->position_ms())
                                                           : 0;
}

void MidiPlayer::Position(long ms) {
    open_unread();
    audio::SequencerLock seq;
    if (seq) seq->seek(ms);
}

long MidiPlayer::Length() {
    open_unread();
    audio::SequencerLock seq;
    return seq && seq->state() != Sequencer::State::Closed ? static_cast<long>(seq->length_ms())
                                                           : 0;
}

std::string MidiPlayer::Mode() {
    open_unread();
    audio::SequencerLock seq;
    if (!seq) return "";
    switch (seq->state()) {
        case Sequencer::State::Playing:
            return "PLAYING";
        case Sequencer::State::Paused:
            return "PAUSED";
        case Sequencer::State::Stopped:
            return "STOPPED";
        case Sequencer::State::Closed:
            break;
    }
    return "";
}

void release_idle_sound_output() {
    audio::device_sleep_if_silent();
}

int play_wave(const std::string& file, int mode) {
    if (file.empty()) return 0;
    return audio::device_play_wave(file, mode);
}

}  // namespace kavalo
