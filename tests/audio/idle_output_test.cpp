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
    EXPECT_EQ(midi.Mode(), "STOPPED");
    ASSERT_TRUE(audio::device_is_awake());
    release_idle_sound_output();  // open, nothing playing: asleep at once
    EXPECT_FALSE(audio::device_is_awake());
    EXPECT_TRUE(audio::device_is_open());
    EXPECT_EQ(midi.Mode(), "STOPPED");
    EXPECT_GT(midi.Length(), 4000);

    midi.Play();
    EXPECT_TRUE(audio::device_is_awake());
    ASSERT_TRUE(wait_for_thread([&] { return midi.Position() >= 1000; }));
    audio::device_sleep_if_silent();  // playing: stays awake
    EXPECT_TRUE(audio::device_is_awake());

    midi.StopM();
    const long stopped_at = midi.Position();
    ASSERT_TRUE(sleeps());
    EXPECT_EQ(midi.Mode(), "STOPPED");
    EXPECT_EQ(midi.Position(), stopped_at);

    midi.Play();  // goes on from where it stopped, and sounds
    EXPECT_TRUE(audio::device_is_awake());
    EXPECT_EQ(midi.Mode(), "PLAYING");
    EXPECT_GE(midi.Position(), stopped_at);
    ASSERT_TRUE(cap.wait_audio(0.5));
    EXPECT_GT(measure(cap.samples()).seconds(), 0.3);  // what the woken output rendered
}

TEST(IdleOutput, PausedPieceAndWavesWakeIt) {
    DiskCapture cap;
    MidiPlayer midi;
    midi.FileName(sound("b01_クリア.mid"));
    midi.Play();
    ASSERT_TRUE(wait_for_thread([&] { return midi.Position() >= 300; }));
    midi.Pause();
    const long paused_at = midi.Position();
    ASSERT_TRUE(sleeps());
    EXPECT_EQ(midi.Mode(), "PAUSED");
    midi.ResumeM();
    EXPECT_TRUE(audio::device_is_awake());
    EXPECT_EQ(midi.Mode(), "PLAYING");
    EXPECT_GE(midi.Position(), paused_at);
    midi.StopM();
    ASSERT_TRUE(sleeps());

    // A looping piece restarted by PlayLoop2 wakes it too.
    midi.Position(midi.Length());
    ASSERT_TRUE(sleeps());
    midi.PlayLoop2();
    EXPECT_TRUE(audio::device_is_awake());
    EXPECT_EQ(midi.Mode(), "PLAYING");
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
        EXPECT_FALSE(audio::device_is_open());
        EXPECT_FALSE(audio::device_is_awake());
        EXPECT_EQ(midi.Mode(), "");
    }
}

}  // namespace
}  // namespace kavalo
