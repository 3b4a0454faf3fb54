#include "audio/midi.h"

#include <chrono>
#include <thread>

#include "audio/calls.h"

namespace kavalo {
namespace {

using audio::audio_calls;
using audio::PieceState;
using audio::PlayFrom;

}  // namespace

MidiPlayer::MidiPlayer() {
    audio_calls().close_piece();
}

MidiPlayer::~MidiPlayer() {
    audio_calls().close_piece();
}

const std::string& MidiPlayer::FileName() const {
    return file_name_;
}

void MidiPlayer::FileName(const std::string& path) {
    file_name_ = path;
    audio_calls().name_piece(path);
}

void MidiPlayer::Play() {
    looping_ = false;
    audio_calls().play_piece(PlayFrom::Restart);
}

void MidiPlayer::StopM() {
    looping_ = false;
    audio_calls().stop_piece();
}

void MidiPlayer::Pause() {
    audio_calls().pause_piece();
}

void MidiPlayer::ResumeM() {
    // A paused piece goes on from where it stood. While PlayLoop runs further up the stack
    // (looping is set), that loop keeps restarting it, so the flag is kept.
    bool keep = looping_;
    Play();
    looping_ = keep;
}

void MidiPlayer::PlayLoop(const std::function<void()>& pump) {
    audio_calls().play_piece(PlayFrom::Here);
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
    if (Mode() == "STOPPED") PlayFromStart();
}

void MidiPlayer::PlayFromStart() {
    audio_calls().play_piece(PlayFrom::Start);
}

long MidiPlayer::Position() {
    return audio_calls().piece_position_ms();
}

void MidiPlayer::Position(long ms) {
    audio_calls().seek_piece(ms);
}

long MidiPlayer::Length() {
    return audio_calls().piece_length_ms();
}

std::string MidiPlayer::Mode() {
    switch (audio_calls().piece_state()) {
        case PieceState::Playing:
            return "PLAYING";
        case PieceState::Paused:
            return "PAUSED";
        case PieceState::Stopped:
            return "STOPPED";
        case PieceState::None:
            break;
    }
    return "";
}

void release_idle_sound_output() {
    audio_calls().sleep_if_silent();
}

int play_wave(const std::string& file, int mode) {
    if (file.empty()) return 0;
    return audio_calls().play_wave(file, mode);
}

}  // namespace kavalo
