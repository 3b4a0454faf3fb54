/*
 * Forwards each player's calls to the one piece shared through audio_calls(), so a player acts on
 * whichever piece was named last, by itself or another.
 */
#include "audio/midi.h"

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
    // Restart stops without rewinding, so playback goes on from the kept position.
    audio_calls().play_piece(PlayFrom::Restart);
}

void MidiPlayer::StopM() {
    audio_calls().stop_piece();
}

void MidiPlayer::PlayLoop2() {
    // Asking for the state also loads a piece only named so far, which then counts as Stopped and
    // starts; a playing, paused or unreadable one is left alone.
    if (audio_calls().piece_state() == PieceState::Stopped)
        audio_calls().play_piece(PlayFrom::Start);
}

void release_idle_sound_output() {
    audio_calls().sleep_if_silent();
}

int play_wave(const std::string& file, int mode) {
    if (file.empty()) return 0;
    return audio_calls().play_wave(file, mode);
}

}  // namespace kavalo
