// The one open MIDI piece and the wave channel on the sound output (audio/device.h).

#include <utility>

#include "audio/calls.h"
#include "audio/device.h"

namespace kavalo::audio {
namespace {

// The piece named last, not read yet. It stands for the one open piece: closing that drops it
// unread, and the first call that needs the piece reads it. Used from the program's one
// interface thread. Never destroyed, for players destroyed at exit.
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
    auto song = load_smf(u.path);
    if (!song || !device_open()) return;
    SequencerLock seq;
    if (seq) seq->load(std::move(*song));
}

void close_piece() {
    unread().named = false;
    if (!device_is_open()) return;
    SequencerLock seq;
    if (seq) {
        seq->stop();
        seq->close();
    }
}

void name_piece(const std::string& path) {
    close_piece();
    // Only named: a piece set while the music is off is never read, nor the output opened.
    unread() = {true, path};
}

void play_piece(PlayFrom from) {
    open_unread();
    device_open();  // wakes the output when it sleeps
    SequencerLock seq;
    if (!seq) return;
    if (from == PlayFrom::Restart) seq->stop();
    if (from == PlayFrom::Start) seq->seek(0);
    seq->play();
}

void stop_piece() {
    SequencerLock seq;
    if (seq) seq->stop();
}

void pause_piece() {
    SequencerLock seq;
    if (seq) seq->pause();
}

PieceState piece_state() {
    open_unread();
    SequencerLock seq;
    if (!seq) return PieceState::None;
    switch (seq->state()) {
        case Sequencer::State::Playing:
            return PieceState::Playing;
        case Sequencer::State::Paused:
            return PieceState::Paused;
        case Sequencer::State::Stopped:
            return PieceState::Stopped;
        case Sequencer::State::Closed:
            break;
    }
    return PieceState::None;
}

long piece_position_ms() {
    open_unread();
    SequencerLock seq;
    return seq && seq->state() != Sequencer::State::Closed ? static_cast<long>(seq->position_ms())
                                                           : 0;
}

void seek_piece(long ms) {
    open_unread();
    SequencerLock seq;
    if (seq) seq->seek(ms);
}

long piece_length_ms() {
    open_unread();
    SequencerLock seq;
    return seq && seq->state() != Sequencer::State::Closed ? static_cast<long>(seq->length_ms())
                                                           : 0;
}

int play_wave(const std::string& path, int mode) {
    return device_play_wave(path, mode);
}

}  // namespace

const AudioCalls& device_calls() {
    static const AudioCalls calls{
        name_piece,  close_piece,       play_piece, stop_piece,      pause_piece,
        piece_state, piece_position_ms, seek_piece, piece_length_ms, device_sleep_if_silent,
        play_wave};
    return calls;
}

}  // namespace kavalo::audio
