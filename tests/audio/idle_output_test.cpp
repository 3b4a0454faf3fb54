// The sound output sleeps while nothing sounds and wakes for the next sound, with the piece
// and its position kept.

#include <gtest/gtest.h>

#include "audio/device.h"
#include "audio/midi.h"
#include "capture.h"

namespace kavalo {
namespace {

using test::DiskCapture;
using test::measure;
using test::piece_mode;
using test::piece_position_ms;
using test::sound;
using test::wait_for_thread;

// Asks for sleep until it comes (notes ring out for a moment after a stop or an end).
bool sleeps() {
    return wait_for_thread([] {
        audio::device_sleep_if_silent();
        return !audio::device_is_awake();
    });
}

TEST(IdleOutput, SleepsWhileSilentAndWakesForMusicWhereItStopped) {
    DiskCapture cap;
    MidiPlayer midi;
    midi.FileName(sound("DX_Jingle10.mid"));
    EXPECT_FALSE(audio::device_is_open());  // only named: the device opens for the piece
    release_idle_sound_output();            // nothing open: nothing to put to sleep
    EXPECT_FALSE(audio::device_is_open());

    midi.Play();
    EXPECT_TRUE(audio::device_is_awake());
    ASSERT_TRUE(wait_for_thread([&] { return piece_position_ms() >= 1000; }));
    audio::device_sleep_if_silent();  // playing: stays awake
    EXPECT_TRUE(audio::device_is_awake());

    midi.StopM();
    const long stopped_at = piece_position_ms();
    ASSERT_TRUE(sleeps());
    EXPECT_TRUE(audio::device_is_open());
    EXPECT_EQ(piece_mode(), "STOPPED");
    EXPECT_EQ(piece_position_ms(), stopped_at);

    midi.Play();  // goes on from where it stopped, and sounds
    EXPECT_TRUE(audio::device_is_awake());
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_GE(piece_position_ms(), stopped_at);
    ASSERT_TRUE(cap.wait_audio(0.5));
    EXPECT_GT(measure(cap.samples()).seconds(), 0.3);  // what the woken output rendered
}

TEST(IdleOutput, RestartedPieceAndWavesWakeIt) {
    DiskCapture cap;
    MidiPlayer midi;
    midi.FileName(sound("b01_クリア.mid"));
    midi.Play();
    ASSERT_TRUE(test::wait_piece_mode("STOPPED"));  // played to its end
    ASSERT_TRUE(sleeps());

    // The game music restarted by PlayLoop2 at its end wakes it.
    midi.PlayLoop2();
    EXPECT_TRUE(audio::device_is_awake());
    EXPECT_EQ(piece_mode(), "PLAYING");
    midi.StopM();
    ASSERT_TRUE(sleeps());

    // A voice wakes it and keeps it awake until it has ended.
    EXPECT_EQ(play_wave(sound("yatta.wav"), 0), 1);
    EXPECT_TRUE(audio::device_wave_playing());
    audio::device_sleep_if_silent();
    EXPECT_TRUE(audio::device_is_awake());
    ASSERT_TRUE(wait_for_thread([] { return !audio::device_wave_playing(); }));
    EXPECT_TRUE(sleeps());
}

TEST(IdleOutput, WithoutADeviceNothingWakes) {
    const test::ScopedAudioDriver driver("no_such_driver");
    {
        MidiPlayer midi;
        midi.FileName(sound("b01_クリア.mid"));
        release_idle_sound_output();
        midi.Play();
        midi.PlayLoop2();
        EXPECT_FALSE(audio::device_is_open());
        EXPECT_FALSE(audio::device_is_awake());
        EXPECT_EQ(piece_mode(), "");
    }
}

}  // namespace
}  // namespace kavalo
