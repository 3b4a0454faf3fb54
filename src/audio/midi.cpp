#include "audio/midi.h"

#include <chrono>
#include <thread>
#include <utility>

#include "audio/device.h"

namespace kavalo {
namespace {

using audio::Sequencer;

// Stop and close whatever piece is open, without opening the device for it.
void stop_and_close() {
    if (!audio::device_is_open()) return;
    audio::SequencerLock seq;
    if (seq) {
        seq->stop();
        seq->close();
    }
}

}  // namespace

clsMIDI::clsMIDI() {
    stop_and_close();
}

clsMIDI::~clsMIDI() {
    stop_and_close();
}

const std::string& clsMIDI::FileName() const {
    return file_name_;
}

void clsMIDI::FileName(const std::string& path) {
    file_name_ = path;
    stop_and_close();
    // Read and parse outside the audio lock; a file that cannot be read opens nothing.
    auto song = audio::load_smf(path);
    if (!song || !audio::device_open()) return;
    audio::SequencerLock seq;
    if (seq) seq->load(std::move(*song));
}

void clsMIDI::Play() {
    looping_ = false;
    audio::device_open();  // wakes the output when it sleeps
    audio::SequencerLock seq;
    if (!seq) return;
    seq->stop();
    seq->play();
}

void clsMIDI::StopM() {
    looping_ = false;
    audio::SequencerLock seq;
    if (seq) seq->stop();
}

void clsMIDI::Pause() {
    audio::SequencerLock seq;
    if (seq) seq->pause();
}

void clsMIDI::ResumeM() {
    // A paused piece goes on from where it stood. While PlayLoop runs further up the stack
    // (looping is set), that loop keeps restarting it, so the flag is kept.
    bool keep = looping_;
    Play();
    looping_ = keep;
}

void clsMIDI::PlayLoop(const std::function<void()>& pump) {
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

void clsMIDI::PlayLoop2() {
    if (Mode() == "STOPPED") PlayFromStart();
}

void clsMIDI::PlayFromStart() {
    audio::device_open();
    audio::SequencerLock seq;
    if (!seq) return;
    seq->seek(0);
    seq->play();
}

long clsMIDI::Position() {
    audio::SequencerLock seq;
    return seq && seq->state() != Sequencer::State::Closed ? static_cast<long>(seq->position_ms())
                                                           : 0;
}

void clsMIDI::Position(long ms) {
    audio::SequencerLock seq;
    if (seq) seq->seek(ms);
}

long clsMIDI::Length() {
    audio::SequencerLock seq;
    return seq && seq->state() != Sequencer::State::Closed ? static_cast<long>(seq->length_ms())
                                                           : 0;
}

std::string clsMIDI::Mode() {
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
