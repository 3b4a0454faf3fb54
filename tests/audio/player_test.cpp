// The MIDI player and wave playback end to end, through SDL's disk audio driver.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/device.h"
#include "audio/midi.h"
#include "capture.h"

namespace kavalo {
namespace {

using test::DiskCapture;
using test::measure;
using test::piece_length_ms;
using test::piece_mode;
using test::piece_position_ms;
using test::sound;
using test::wait_for_thread;
using test::wait_piece_mode;

// ---------------------------------------------------------------------------------------------
// Every default file renders real sound of the intended length

struct DefaultSound {
    const char* label;
    const char* file;
    double min_s, max_s;  // how long it sounds
};

void PrintTo(const DefaultSound& c, std::ostream* os) {
    *os << c.label;
}

class DefaultSounds : public ::testing::TestWithParam<DefaultSound> {};

TEST_P(DefaultSounds, RenderNonSilentForTheIntendedTime) {
    const DefaultSound& c = GetParam();
    const std::string path = sound(c.file);
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    DiskCapture cap;
    if (path.ends_with(".wav")) {
        ASSERT_EQ(play_wave(path, 0), 1);
        ASSERT_TRUE(wait_for_thread([] { return !audio::device_wave_playing(); }));
        cap.wait_audio(0.3);
        EXPECT_NEAR(measure(cap.samples()).seconds(), test::wave_seconds(path), 0.1);
    } else {
        MidiPlayer midi;
        midi.FileName(path);
        midi.Play();
        ASSERT_EQ(piece_mode(), "PLAYING");
        ASSERT_TRUE(wait_piece_mode("STOPPED"));
        EXPECT_EQ(piece_position_ms(), piece_length_ms());
        cap.wait_audio(2.0);  // the last notes ring out
    }
    test::Span span = measure(cap.samples());
    EXPECT_GE(span.seconds(), c.min_s);
    EXPECT_LE(span.seconds(), c.max_s);
    EXPECT_GT(span.rms_db, -32) << "too quiet";
    EXPECT_LT(span.peak_db, -1) << "too loud";
    EXPECT_EQ(span.clipped, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DefaultSounds,
    ::testing::Values(DefaultSound{"GameWonJingle", "b01_クリア.mid", 2, 4},
                      DefaultSound{"GameLostJingle", "b02_ゲームオーバー.mid", 2, 4},
                      DefaultSound{"MatchWonFanfare", "DX_Jingle10.mid", 4, 10},
                      DefaultSound{"MatchLostTune", "DX_Jingle14.mid", 4, 10},
                      DefaultSound{"MatchWonVoice", "yatta.wav", 0.3, 3},
                      DefaultSound{"MatchLostVoice", "katta.wav", 0.3, 3}),
    [](const auto& info) { return std::string(info.param.label); });

// The game music lasts about a minute; a few seconds of it are rendered here (its whole
// rendering is checked offline).
TEST(GameMusic, LastsAboutAMinuteAndPlaysFromItsStart) {
    DiskCapture cap;
    MidiPlayer midi;
    midi.FileName(sound("Cafe_GM.mid"));
    midi.Play();
    EXPECT_GE(piece_length_ms(), 55000);
    EXPECT_LE(piece_length_ms(), 65000);
    cap.wait_audio(3.0);
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_GE(piece_position_ms(), 2500);
    midi.StopM();
    test::Span span = measure(cap.samples());
    EXPECT_GE(span.seconds(), 2.5);
    EXPECT_GT(span.rms_db, -32);
    EXPECT_EQ(span.clipped, 0);
}

// ---------------------------------------------------------------------------------------------
// Player state

TEST(Player, PlayLoop2RestartsOnlyAPieceThatHasEnded) {
    DiskCapture cap;
    MidiPlayer midi;
    midi.FileName(sound("b01_クリア.mid"));
    ASSERT_EQ(piece_mode(), "");  // only named

    midi.Play();
    ASSERT_TRUE(wait_for_thread([&] { return piece_position_ms() >= 500; }));
    midi.PlayLoop2();  // playing: left alone
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_GE(piece_position_ms(), 500);

    ASSERT_TRUE(wait_piece_mode("STOPPED"));
    const long length = piece_length_ms();
    EXPECT_EQ(piece_position_ms(), length);
    midi.Play();  // at its end a piece stays stopped
    EXPECT_EQ(piece_mode(), "STOPPED");

    midi.PlayLoop2();  // ended: from the beginning
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_LT(piece_position_ms(), 300);
    ASSERT_TRUE(wait_piece_mode("STOPPED"));
    cap.wait_audio(1.0);

    // Both plays sounded: about twice the piece.
    EXPECT_GE(measure(cap.samples()).seconds(), 2 * length / 1000.0);
}

TEST(Player, StopKeepsThePositionAndPlayGoesOnFromIt) {
    DiskCapture cap;
    MidiPlayer midi;
    midi.FileName(sound("DX_Jingle10.mid"));
    midi.Play();
    ASSERT_TRUE(wait_for_thread([&] { return piece_position_ms() >= 1000; }));
    midi.StopM();
    EXPECT_EQ(piece_mode(), "STOPPED");
    long stopped_at = piece_position_ms();
    cap.wait_audio(0.2);
    EXPECT_EQ(piece_position_ms(), stopped_at);
    midi.PlayLoop2();  // stopped before its end: from the beginning
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_LT(piece_position_ms(), stopped_at);
    ASSERT_TRUE(wait_for_thread([&] { return piece_position_ms() >= 1000; }));
    midi.StopM();
    stopped_at = piece_position_ms();
    midi.Play();
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_GE(piece_position_ms(), stopped_at);
}

TEST(Player, FileNameReplacesTheOpenPieceWithoutPlaying) {
    DiskCapture cap;
    MidiPlayer midi;
    midi.FileName(sound("b01_クリア.mid"));
    midi.Play();
    const long first_length = piece_length_ms();
    ASSERT_TRUE(wait_for_thread([&] { return piece_position_ms() >= 300; }));

    midi.FileName(sound("DX_Jingle10.mid"));
    EXPECT_EQ(midi.FileName(), sound("DX_Jingle10.mid"));
    EXPECT_EQ(piece_mode(), "");  // the playing piece is closed, the new one only named
    cap.wait_audio(0.3);
    EXPECT_EQ(piece_mode(), "");  // not playing
    midi.Play();
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_LT(piece_position_ms(), 300);  // from its start
    EXPECT_NE(piece_length_ms(), first_length);
    EXPECT_GT(piece_length_ms(), 4000);

    // One piece is open at a time: a new player closes it.
    MidiPlayer other;
    EXPECT_EQ(piece_mode(), "");
    EXPECT_EQ(piece_length_ms(), 0);
}

// ---------------------------------------------------------------------------------------------
// Failures stay silent

TEST(Failures, BrokenFilesOpenNothingAndPlayNothing) {
    DiskCapture cap;
    auto dir = cap.dir();
    std::ofstream(dir / "empty.mid").close();
    std::ofstream(dir / "text.mid") << "this is not music";
    std::ofstream(dir / "text.wav") << "RIFF....WAVEnot really";
    {
        std::ifstream in(sound("b01_クリア.mid"), std::ios::binary);
        std::string head(40, '\0');
        in.read(head.data(), head.size());
        std::ofstream(dir / "truncated.mid", std::ios::binary) << head;
    }
    const std::vector<std::string> inputs = {
        "",
        (dir / "missing.mid").string(),
        (dir / "empty.mid").string(),
        (dir / "text.mid").string(),
        (dir / "truncated.mid").string(),
        sound("yatta.wav"),  // a wave is no MIDI file
        dir.string(),        // a folder
    };
    MidiPlayer midi;
    for (const std::string& path : inputs) {
        SCOPED_TRACE(path);
        midi.FileName(sound("b01_クリア.mid"));
        midi.Play();
        midi.FileName(path);  // the good piece is closed even when the new one fails
        EXPECT_EQ(midi.FileName(), path);
        EXPECT_EQ(piece_mode(), "");
        midi.Play();
        EXPECT_EQ(piece_mode(), "");
        midi.PlayLoop2();
        EXPECT_EQ(piece_mode(), "");
        EXPECT_EQ(piece_length_ms(), 0);
        midi.StopM();
    }
    for (const std::string& path :
         {std::string(), (dir / "missing.wav").string(), (dir / "text.wav").string(), dir.string(),
          sound("b01_クリア.mid")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(play_wave(path, 0), 0);
        EXPECT_EQ(play_wave(path, 2), 0);
        EXPECT_FALSE(audio::device_wave_playing());
    }
}

TEST(Failures, NoDeviceIsSilentAndHarmless) {
    const test::ScopedAudioDriver driver("no_such_driver");
    {
        MidiPlayer midi;
        midi.FileName(sound("b01_クリア.mid"));
        EXPECT_FALSE(audio::device_is_open());
        EXPECT_EQ(midi.FileName(), sound("b01_クリア.mid"));
        midi.Play();
        midi.PlayLoop2();
        midi.StopM();
        EXPECT_FALSE(audio::device_is_open());
        EXPECT_EQ(piece_mode(), "");
        EXPECT_EQ(play_wave(sound("yatta.wav"), 0), 0);
        EXPECT_EQ(play_wave(sound("yatta.wav"), 2), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Paths with spaces and Japanese characters

TEST(Paths, SpacesAndJapaneseCharactersPlay) {
    DiskCapture cap;
    auto folder = cap.dir() / "ゲーム 音楽 フォルダ";
    std::filesystem::create_directories(folder);
    auto midi_path = folder / "勝ち ジングル.mid";
    auto wave_path = folder / "やった 声.wav";
    std::filesystem::copy_file(sound("b01_クリア.mid"), midi_path);
    std::filesystem::copy_file(sound("yatta.wav"), wave_path);

    MidiPlayer midi;
    midi.FileName(midi_path.string());
    EXPECT_EQ(piece_mode(), "");  // only named
    midi.Play();
    ASSERT_EQ(piece_mode(), "PLAYING");
    ASSERT_TRUE(wait_piece_mode("STOPPED"));
    EXPECT_EQ(play_wave(wave_path.string(), 2), 1);
    EXPECT_GT(measure(cap.samples()).seconds(), 2.5);
}

// ---------------------------------------------------------------------------------------------
// Wave playback modes

TEST(Waves, ModesFollowTheirFlags) {
    DiskCapture cap;
    const std::string yatta = sound("yatta.wav"), katta = sound("katta.wav");
    const double yatta_s = test::wave_seconds(yatta);
    ASSERT_GT(yatta_s, 0.3);

    EXPECT_EQ(play_wave("", 0), 0);

    // 0: returns at once; a second sound does not cut the first.
    ASSERT_EQ(play_wave(yatta, 0), 1);
    EXPECT_TRUE(audio::device_wave_playing());
    EXPECT_EQ(play_wave(katta, 0), 0);
    EXPECT_EQ(play_wave(katta, 1), 0);
    ASSERT_TRUE(wait_for_thread([] { return !audio::device_wave_playing(); }));
    cap.wait_audio(0.5);
    EXPECT_NEAR(measure(cap.samples()).seconds(), yatta_s, 0.1);

    // 1: loops on past its length.
    DiskCapture cap2;
    ASSERT_EQ(play_wave(yatta, 1), 1);
    cap2.wait_audio(2.5 * yatta_s);
    EXPECT_TRUE(audio::device_wave_playing());

    // Any other mode cuts a playing wave and returns when its own sound has ended.
    EXPECT_EQ(play_wave(katta, 2), 1);
    EXPECT_FALSE(audio::device_wave_playing());
    EXPECT_GE(measure(cap2.samples()).seconds(), 2 * yatta_s + test::wave_seconds(katta) - 0.1);
}

TEST(Waves, VoiceAndMusicPlayTogether) {
    DiskCapture cap;
    MidiPlayer midi;
    ASSERT_EQ(play_wave(sound("yatta.wav"), 0), 1);
    midi.FileName(sound("DX_Jingle10.mid"));
    midi.Play();
    EXPECT_TRUE(audio::device_wave_playing());
    EXPECT_EQ(piece_mode(), "PLAYING");
    ASSERT_TRUE(wait_piece_mode("STOPPED"));
    // Where the two sounds start relative to each other depends on the load of the machine;
    // when their loudest peaks happen to meet, a sample or two reach full scale, which nobody
    // hears. A level or mixing fault clips thousands.
    const auto m = measure(cap.samples());
    EXPECT_LE(m.clipped, 20) << "of " << cap.samples().size() << " samples";
}

}  // namespace
}  // namespace kavalo
