// Paths that name no sound file to read: a FIFO (opening it would block for good), a folder, a
// device behind a symlink, files beyond the size limits and a piece with too many events. Each
// is silence at once, exactly like a missing file; and naming a piece reads nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/device.h"
#include "audio/midi.h"
#include "audio/smf.h"
#include "capture.h"
#include "common/bytes_read.h"
#include "common/sound_bytes.h"
#include "common/watchdog.h"

namespace kavalo {
namespace {

namespace fs = std::filesystem;
using test::DiskCapture;
using test::piece_length_ms;
using test::piece_mode;
using test::sound;
using test::tiny_wave_bytes;

using test::Watchdog;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// `bytes` followed by zeros up to `size` bytes, without writing them (a sparse file).
void write_padded(const fs::path& path, const std::string& bytes, uint64_t size) {
    write_file(path, bytes);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0) << path;
}

// One track: `events` program changes at the start (running status, two bytes each), then the
// end of the track half a second (one quarter) later.
std::string midi_with_events(size_t events) {
    std::string body("\x00\xC0\x05", 3);
    for (size_t i = 1; i < events; ++i) body.append("\x00\x05", 2);
    body.append("\x60\xFF\x2F\x00", 4);
    std::string file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk", 18);
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<char>((body.size() >> shift) & 0xFF));
    return file + body;
}

// The FIFO, folder and device cases, made in `dir` under the names given.
void make_unsafe(const fs::path& dir, const std::string& ext) {
    ASSERT_EQ(mkfifo((dir / ("fifo" + ext)).c_str(), 0600), 0);
    fs::create_directory(dir / ("folder" + ext));
    fs::create_symlink("/dev/zero", dir / ("zero" + ext));
    fs::create_symlink(dir / ("fifo" + ext), dir / ("to_fifo" + ext));
}

struct Case {
    std::string label;
    std::string path;
    bool plays;
};

// A good piece, the same behind a symlink and padded to exactly the limit play; everything else
// is refused.
std::vector<Case> midi_cases(const fs::path& dir) {
    make_unsafe(dir, ".mid");
    const std::string good = read_all(sound("b01_クリア.mid"));
    write_padded(dir / "at_limit.mid", good, audio::kMaxSmfFileBytes);
    write_padded(dir / "over_limit.mid", good, audio::kMaxSmfFileBytes + 1);
    write_padded(dir / "gigabyte.mid", good, uint64_t{1} << 30);
    write_file(dir / "million.mid", midi_with_events(audio::kMaxSmfEvents));
    write_file(dir / "million_and_one.mid", midi_with_events(audio::kMaxSmfEvents + 1));
    fs::create_symlink(sound("b01_クリア.mid"), dir / "link.mid");
    return {
        {"Fifo", (dir / "fifo.mid").string(), false},
        {"SymlinkToFifo", (dir / "to_fifo.mid").string(), false},
        {"Folder", (dir / "folder.mid").string(), false},
        {"SymlinkToDevZero", (dir / "zero.mid").string(), false},
        {"DevZero", "/dev/zero", false},
        {"DevNull", "/dev/null", false},
        {"OverTheSizeLimit", (dir / "over_limit.mid").string(), false},
        {"Gigabyte", (dir / "gigabyte.mid").string(), false},
        {"MoreThanAMillionEvents", (dir / "million_and_one.mid").string(), false},
        {"Missing", (dir / "missing.mid").string(), false},
        {"AtTheSizeLimit", (dir / "at_limit.mid").string(), true},
        {"AMillionEvents", (dir / "million.mid").string(), true},
        {"SymlinkToAPiece", (dir / "link.mid").string(), true},
    };
}

TEST(UnsafeFiles, MusicThatIsNoFileToReadIsSilentAtOnce) {
    DiskCapture cap;
    const std::vector<Case> cases = midi_cases(cap.dir());
    MidiPlayer midi;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Watchdog dog("music case " + c.label);
        EXPECT_EQ(audio::load_smf(c.path).has_value(), c.plays);
        midi.FileName(sound("b01_クリア.mid"));
        midi.Play();
        midi.FileName(c.path);
        EXPECT_EQ(piece_mode(), "");  // only named
        midi.Play();
        if (c.plays) {
            EXPECT_EQ(piece_mode(), "PLAYING");
            EXPECT_GT(piece_length_ms(), 0);
            midi.StopM();
            continue;
        }
        EXPECT_EQ(piece_mode(), "");
        midi.PlayLoop2();
        EXPECT_EQ(piece_mode(), "");
        EXPECT_EQ(piece_length_ms(), 0);
        midi.StopM();
    }
}

// The event limit is the parser's own, whatever the data comes from.
TEST(UnsafeFiles, ThePieceIsRefusedPastAMillionEvents) {
    for (size_t n : {audio::kMaxSmfEvents, audio::kMaxSmfEvents + 1}) {
        const std::string bytes = midi_with_events(n);
        auto song = audio::parse_smf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_EQ(song.has_value(), n <= audio::kMaxSmfEvents) << n;
        if (song) {
            EXPECT_EQ(song->events.size(), n);
            EXPECT_EQ(song->length_us, 500000);
        }
    }
}

TEST(UnsafeFiles, VoicesThatAreNoFileToReadAreSilentAtOnce) {
    DiskCapture cap;
    const fs::path dir = cap.dir();
    make_unsafe(dir, ".wav");
    constexpr uint64_t kLimit = uint64_t{50} << 20;
    write_padded(dir / "at_limit.wav", tiny_wave_bytes(), kLimit);
    write_padded(dir / "over_limit.wav", tiny_wave_bytes(), kLimit + 1);
    write_padded(dir / "gigabyte.wav", tiny_wave_bytes(), uint64_t{1} << 30);
    fs::create_symlink(sound("yatta.wav"), dir / "link.wav");
    const std::vector<Case> cases = {
        {"Fifo", (dir / "fifo.wav").string(), false},
        {"SymlinkToFifo", (dir / "to_fifo.wav").string(), false},
        {"Folder", (dir / "folder.wav").string(), false},
        {"SymlinkToDevZero", (dir / "zero.wav").string(), false},
        {"DevZero", "/dev/zero", false},
        {"OverTheSizeLimit", (dir / "over_limit.wav").string(), false},
        {"Gigabyte", (dir / "gigabyte.wav").string(), false},
        {"Missing", (dir / "missing.wav").string(), false},
        {"AtTheSizeLimit", (dir / "at_limit.wav").string(), true},
        {"SymlinkToAVoice", (dir / "link.wav").string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Watchdog dog("voice case " + c.label);
        for (int mode : {0, 1, 2}) {
            audio::device_stop_wave();
            EXPECT_EQ(play_wave(c.path, mode), c.plays ? 1 : 0) << mode;
            if (mode != 2) {
                EXPECT_EQ(audio::device_wave_playing(), c.plays) << mode;
            }
        }
        audio::device_stop_wave();
    }
}

// ---------------------------------------------------------------------------------------------
// Naming a piece reads nothing: the file is read when the piece is first needed.

TEST(LazyMusic, NamingAPieceTouchesNeitherTheFileNorTheDevice) {
    DiskCapture cap;
    const fs::path dir = cap.dir();
    ASSERT_EQ(mkfifo((dir / "fifo.mid").c_str(), 0600), 0);
    write_padded(dir / "gigabyte.mid", read_all(sound("b01_クリア.mid")), uint64_t{1} << 30);
    fs::copy_file(sound("b01_クリア.mid"), dir / "gone.mid");
    fs::copy_file(sound("DX_Jingle10.mid"), dir / "changed.mid");

    long clear_length = 0;
    {
        MidiPlayer probe;
        probe.FileName(sound("b01_クリア.mid"));
        probe.Play();
        clear_length = piece_length_ms();
        probe.StopM();
    }
    ASSERT_GT(clear_length, 1000);

    MidiPlayer midi;
    for (const char* name : {"fifo.mid", "gigabyte.mid"}) {
        SCOPED_TRACE(name);
        audio::device_close();
        const std::string path = (dir / name).string();
        {
            Watchdog dog(std::string("FileName of ") + name);
            const long long before = test::bytes_read_so_far();
            midi.FileName(path);
            if (before >= 0) {
                EXPECT_LT(test::bytes_read_so_far() - before, 4096) << "read while naming it";
            }
        }
        EXPECT_EQ(midi.FileName(), path);
        EXPECT_FALSE(audio::device_is_open());
        Watchdog dog(std::string("Play of ") + name);
        midi.Play();
        EXPECT_EQ(piece_mode(), "");  // like a missing file
        EXPECT_EQ(piece_length_ms(), 0);
    }

    // Named, then removed before it is needed: nothing was read while naming it.
    audio::device_close();
    midi.FileName((dir / "gone.mid").string());
    EXPECT_FALSE(audio::device_is_open());
    fs::remove(dir / "gone.mid");
    midi.Play();
    EXPECT_EQ(piece_mode(), "");
    EXPECT_EQ(piece_length_ms(), 0);

    // Named, then rewritten: the piece is the file as it is when first needed.
    midi.FileName((dir / "changed.mid").string());
    fs::copy_file(sound("b01_クリア.mid"), dir / "changed.mid",
                  fs::copy_options::overwrite_existing);
    midi.Play();
    EXPECT_EQ(piece_length_ms(), clear_length);
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_TRUE(audio::device_is_open());
    midi.StopM();

    // A stop needs no piece: it reads nothing either.
    audio::device_close();
    midi.FileName(sound("DX_Jingle10.mid"));
    midi.StopM();
    EXPECT_FALSE(audio::device_is_open());
    midi.PlayLoop2();  // the first use reads it: stopped at its start, so it plays
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_GT(piece_length_ms(), 4000);
    midi.StopM();
}

// One piece is open at a time, read or not: the unread piece is closed by whatever would have
// closed it had it been read, and any player reads it when it is needed.
TEST(LazyMusic, AnUnreadPieceIsTheOneOpenPiece) {
    DiskCapture cap;
    MidiPlayer midi;
    midi.FileName(sound("b01_クリア.mid"));
    { MidiPlayer other; }  // a new player closes it (and so does its end)
    midi.Play();
    EXPECT_EQ(piece_mode(), "");
    EXPECT_EQ(piece_length_ms(), 0);

    midi.FileName(sound("b01_クリア.mid"));
    MidiPlayer other;
    other.FileName(sound("DX_Jingle10.mid"));  // replaces it
    midi.Play();                               // any player reads the one open piece
    EXPECT_EQ(piece_mode(), "PLAYING");
    EXPECT_GT(piece_length_ms(), 4000);  // the jingle, not the short clear tune
    midi.StopM();
}

}  // namespace
}  // namespace kavalo
