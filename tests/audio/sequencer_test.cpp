// The MIDI file reader and the sequencer, rendered offline (no audio device).

#include "audio/sequencer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "audio/smf.h"
#include "capture.h"

namespace kavalo::audio {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes header(int format, int tracks, int division) {
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            static_cast<uint8_t>(format),
            0,
            static_cast<uint8_t>(tracks),
            static_cast<uint8_t>(division >> 8),
            static_cast<uint8_t>(division & 0xFF)};
}

Bytes track(const Bytes& body) {
    Bytes t = {'M',
               'T',
               'r',
               'k',
               0,
               0,
               static_cast<uint8_t>(body.size() >> 8),
               static_cast<uint8_t>(body.size() & 0xFF)};
    t.insert(t.end(), body.begin(), body.end());
    return t;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::optional<MidiSong> parse(const Bytes& b) {
    return parse_smf(b.data(), b.size());
}

// Format 1, 96 ticks a quarter: the tempo track halves the tempo after one quarter; the second
// track uses running status and repeats a note at the same tick.
TEST(Smf, TempoMapRunningStatusAndEventOrder) {
    Bytes tempo = track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us a quarter
                         0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // then 1 s a quarter
                         0x00, 0xFF, 0x2F, 0x00});
    Bytes notes = track({0x00, 0xC0, 0x0B,              // program change
                         0x00, 0x90, 0x3C, 0x64,        // note on C4
                         0x60, 0x3C, 0x00,              // running status: note off (velocity 0)
                         0x00, 0x3C, 0x50,              // same tick: struck again
                         0x81, 0x40, 0x80, 0x3C, 0x40,  // two quarters later: note off
                         0x00, 0xFF, 0x2F, 0x00});
    auto song = parse(cat({header(1, 2, 96), tempo, notes}));
    ASSERT_TRUE(song);
    ASSERT_EQ(song->events.size(), 5u);
    EXPECT_EQ(song->events[0].status, 0xC0);
    EXPECT_EQ(song->events[1].us, 0);
    // At 0.5 s the note-off (a note-on with velocity 0) comes before the new note-on.
    EXPECT_EQ(song->events[2].us, 500000);
    EXPECT_EQ(song->events[2].data2, 0);
    EXPECT_EQ(song->events[3].us, 500000);
    EXPECT_EQ(song->events[3].data2, 0x50);
    EXPECT_EQ(song->events[4].us, 2500000);  // two quarters at 1 s each
    EXPECT_EQ(song->length_us, 2500000);
}

TEST(Smf, EndOfTrackSetsTheLength) {
    Bytes body = {0x00, 0x90, 0x40, 0x64, 0x60, 0x80, 0x40,
                  0x00, 0x83, 0x00, 0xFF, 0x2F, 0x00};  // end of track 384 ticks after the note
    auto song = parse(cat({header(0, 1, 96), track(body)}));
    ASSERT_TRUE(song);
    EXPECT_EQ(song->length_us, 2500000);  // 5 quarters at the default 120 bpm
}

TEST(Smf, MalformedDataIsRejected) {
    Bytes good_body = {0x00, 0x90, 0x40, 0x64, 0x60, 0x80, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    Bytes good = cat({header(0, 1, 96), track(good_body)});
    ASSERT_TRUE(parse(good));

    Bytes truncated(good.begin(), good.end() - 5);
    Bytes no_status = cat({header(0, 1, 96), track({0x00, 0x40, 0x64})});
    Bytes long_varlen = cat({header(0, 1, 96), track({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90})});
    Bytes no_tracks = header(0, 0, 96);
    Bytes zero_division = cat({header(0, 1, 0), track(good_body)});
    Bytes data_high_bit = cat({header(0, 1, 96), track({0x00, 0x90, 0xC0, 0x64})});
    Bytes meta_too_long = cat({header(0, 1, 96), track({0x00, 0xFF, 0x01, 0x20, 'a'})});
    for (const Bytes& b : {Bytes{}, Bytes{'M', 'T', 'h', 'd'}, truncated, no_status, long_varlen,
                           no_tracks, zero_division, data_high_bit, meta_too_long}) {
        EXPECT_FALSE(parse(b)) << b.size() << " bytes";
    }
    EXPECT_FALSE(parse_smf(nullptr, 0));
}

std::vector<float> render_all(Sequencer& seq, double extra_s) {
    std::vector<float> out;
    float buf[2 * 512];
    int after = 0;
    do {
        seq.render(buf, 512);
        out.insert(out.end(), buf, buf + 1024);
        if (seq.state() != Sequencer::State::Playing) after += 512;
    } while (seq.state() == Sequencer::State::Playing || after < extra_s * test::kRate);
    return out;
}

std::vector<int16_t> to_pcm(const std::vector<float>& f) {
    std::vector<int16_t> s(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        s[i] = static_cast<int16_t>(std::lrint(std::clamp(f[i], -1.0f, 1.0f) * 32767));
    }
    return s;
}

TEST(Sequencer, NotesSoundAtTheirTimeAndThePieceEndsAtItsLength) {
    Sequencer seq(test::kRate);
    ASSERT_TRUE(seq.has_soundfont()) << "timgm6mb-soundfont is not installed";
    MidiSong song;
    song.events = {{0, 0xC0, 0, 0}, {500000, 0x90, 60, 100}, {900000, 0x80, 60, 0}};
    song.length_us = 1000000;
    seq.load(song);
    EXPECT_EQ(seq.state(), Sequencer::State::Stopped);
    EXPECT_EQ(seq.length_ms(), 1000);
    seq.play();
    std::vector<float> out = render_all(seq, 0.5);
    EXPECT_EQ(seq.state(), Sequencer::State::Stopped);
    EXPECT_EQ(seq.position_ms(), 1000);

    size_t first = 0;
    while (first < out.size() && std::fabs(out[first]) < 1e-3) ++first;
    EXPECT_NEAR(static_cast<double>(first / 2), 0.5 * test::kRate, 128);
}

class DefaultMusic : public ::testing::TestWithParam<const char*> {};

// Every part of each piece sounds on the soundfont's instruments.
TEST_P(DefaultMusic, EveryChannelIsHeard) {
    auto song = load_smf(test::sound(GetParam()));
    ASSERT_TRUE(song);
    std::set<int> channels;
    for (const MidiEvent& e : song->events) channels.insert(e.status & 0x0F);
    EXPECT_GE(channels.size(), 3u) << "melody, chords and bass";
    Sequencer seq(test::kRate);
    for (int ch : channels) {
        MidiSong solo = *song;
        solo.events.clear();
        for (const MidiEvent& e : song->events) {
            // Ten seconds are enough to hear each part.
            if ((e.status & 0x0F) == ch && e.us < 10000000) solo.events.push_back(e);
        }
        solo.length_us = std::min<int64_t>(solo.length_us, 10000000);
        seq.load(solo);
        seq.play();
        EXPECT_GT(test::measure(to_pcm(render_all(seq, 0.2))).rms_db, -60) << "channel " << ch + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DefaultMusic,
                         ::testing::Values("Cafe_GM.mid", "b01_クリア.mid",
                                           "b02_ゲームオーバー.mid", "DX_Jingle10.mid",
                                           "DX_Jingle14.mid"),
                         [](const auto& info) { return "File" + std::to_string(info.index); });

// The game restarts its music when it has ended, so the piece must sound from its first moment
// to its last bar, with no gap inside.
TEST(GameMusicOffline, SoundsWithoutGapsFromStartToEnd) {
    auto song = load_smf(test::sound("Cafe_GM.mid"));
    ASSERT_TRUE(song);
    Sequencer seq(test::kRate);
    seq.load(*song);
    seq.play();
    std::vector<int16_t> pcm = to_pcm(render_all(seq, 0.0));
    double length_s = song->length_us / 1e6;
    test::Span span = test::measure(pcm, 30);
    EXPECT_LT(span.start, 0.03);
    EXPECT_GT(span.end, length_s - 0.3);
    EXPECT_GT(span.rms_db, -32);
    EXPECT_EQ(span.clipped, 0);

    // No half second inside falls 40 dB below the piece's level.
    const size_t window = test::kRate / 2;
    double quietest = 0;
    for (size_t w = 0; (w + 1) * window * 2 <= pcm.size(); ++w) {
        double sum = 0;
        for (size_t i = 2 * w * window; i < 2 * (w + 1) * window; ++i)
            sum += double(pcm[i]) * pcm[i];
        double db = 20 * std::log10(std::sqrt(sum / (2 * window)) / 32768.0 + 1e-12);
        quietest = w == 0 ? db : std::min(quietest, db);
    }
    EXPECT_GT(quietest, span.rms_db - 40);
}

}  // namespace
}  // namespace kavalo::audio
