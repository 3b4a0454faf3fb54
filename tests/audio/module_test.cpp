// The program's sound output comes from the module modules/kavalo-audio.so: loaded, it plays
// the default sounds as the output linked into the other tests does; a module that is missing
// or not a module leaves the program silent, never stopped.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "audio/calls.h"

namespace kavalo::audio {
namespace {

TEST(AudioModule, TheModulePlaysTheDefaultMusicAndVoice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The sound libraries come with the module, not before.
    EXPECT_EQ(::dlopen("libfluidsynth.so.3", RTLD_NOLOAD | RTLD_LAZY), nullptr);
    EXPECT_EQ(::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOLOAD | RTLD_LAZY), nullptr);
    const AudioCalls& calls = load_audio_module(KAVALO_AUDIO_MODULE_PATH);
    calls.name_piece(std::string(KAVALO_SOUND_DIR) + "/Cafe_GM.mid");
    ASSERT_EQ(calls.piece_state(), PieceState::Stopped) << "the piece was not read";
    EXPECT_GT(calls.piece_length_ms(), 0);
    calls.play_piece(PlayFrom::Start);
    EXPECT_EQ(calls.piece_state(), PieceState::Playing);
    calls.pause_piece();
    EXPECT_EQ(calls.piece_state(), PieceState::Paused);
    calls.close_piece();
    EXPECT_EQ(calls.piece_state(), PieceState::None);
    EXPECT_EQ(calls.play_wave(std::string(KAVALO_SOUND_DIR) + "/yatta.wav", 2), 1);
    EXPECT_NE(::dlopen("libfluidsynth.so.3", RTLD_NOLOAD | RTLD_LAZY), nullptr);
}

TEST(AudioModule, AMissingOrBrokenModuleIsSilent) {
    const std::string broken = ::testing::TempDir() + "kavalo-audio-broken.so";
    std::ofstream(broken) << "not a shared object";
    for (const std::string& path : {std::string("/nonexistent/kavalo-audio.so"), broken}) {
        SCOPED_TRACE(path);
        const AudioCalls& calls = load_audio_module(path);
        calls.name_piece(std::string(KAVALO_SOUND_DIR) + "/Cafe_GM.mid");
        calls.play_piece(PlayFrom::Restart);
        EXPECT_EQ(calls.piece_state(), PieceState::None);
        EXPECT_EQ(calls.piece_position_ms(), 0);
        EXPECT_EQ(calls.piece_length_ms(), 0);
        EXPECT_EQ(calls.play_wave(std::string(KAVALO_SOUND_DIR) + "/yatta.wav", 2), 0);
    }
    std::remove(broken.c_str());
}

}  // namespace
}  // namespace kavalo::audio
