/*
 * Turns a Standard MIDI File into one time-ordered list of channel events stamped in microseconds.
 * load_smf() reads the bytes and hands them to parse_smf(), which checks the header, runs
 * parse_track() over the track chunks, then sorts the events and converts ticks to time. The
 * tracks fill shared lists of events and tempo changes, with one order counter and one end tick,
 * so that they merge into a single piece. A malformed track refuses the whole file.
 */
#include "audio/smf.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/regular_file.h"

namespace kavalo::audio {
namespace {

struct RawEvent {
    int64_t tick;
    int order;  // file order across tracks, keeps equal-tick events stable
    uint8_t status, data1, data2;
};

// Kept apart from the events because a tempo change in one track applies to all of them.
struct Tempo {
    int64_t tick;
    int order;
    uint32_t us_per_quarter;
};

// byte(), peek(), be() and skip() do not check the bounds: ask left() or done() first. Only
// varlen() checks for itself.
class Reader {
  public:
    Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
    bool left(size_t n) const { return static_cast<size_t>(end_ - p_) >= n; }
    bool done() const { return p_ >= end_; }
    uint8_t byte() { return *p_++; }
    uint8_t peek() const { return *p_; }
    // Big-endian, at most 4 bytes: 07 A1 20 gives 500000.
    uint32_t be(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | *p_++;
        return v;
    }
    // Seven bits per byte, with the high bit set on all but the last: 81 48 gives 1 * 128 + 72 =
    // 200. A number that goes on past four bytes is refused.
    bool varlen(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (!left(1)) return false;
            uint8_t b = byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    void skip(size_t n) { p_ += n; }
    const uint8_t* pos() const { return p_; }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// The reader is a copy, so the caller's position stays at the start of the track. Ticks are summed
// from the deltas and count from the start of the piece.
bool parse_track(Reader r, int& order, std::vector<RawEvent>& events, std::vector<Tempo>& tempos,
                 int64_t& end_tick) {
    int64_t tick = 0;
    uint8_t running = 0;
    while (!r.done()) {
        uint32_t delta;
        if (!r.varlen(delta)) return false;
        tick += delta;
        if (!r.left(1)) return false;
        // Only peeked at, since under running status this byte is the first data byte: after 90 3C
        // 64, a delta and 40 64 make another note-on.
        uint8_t status = r.peek();
        if (status & 0x80) {
            r.byte();
        } else if (running) {
            status = running;  // running status: this byte is already data
        } else {
            return false;
        }
        if (status == 0xFF) {
            running = 0;
            if (!r.left(1)) return false;
            uint8_t type = r.byte();
            uint32_t len;
            if (!r.varlen(len) || !r.left(len)) return false;
            if (type == 0x51 && len == 3) {
                // A second reader leaves `r` at the start of the payload, so the skip below fits
                // every meta type.
                Reader t(r.pos(), 3);
                uint32_t us = t.be(3);
                // A tempo of 0 would give the ticks after it no duration, so it is ignored.
                if (us > 0) {
                    // The limit covers events and tempo changes of all tracks together, as the
                    // lists are shared.
                    if (events.size() + tempos.size() >= kMaxSmfEvents) return false;
                    tempos.push_back({tick, order++, us});
                }
            }
            r.skip(len);
            if (type == 0x2F) break;  // end of track
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            uint32_t len;
            if (!r.varlen(len) || !r.left(len)) return false;
            r.skip(len);
        } else if (status >= 0x80 && status < 0xF0) {
            running = status;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            int count = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (!r.left(count)) return false;
            uint8_t d1 = r.byte();
            uint8_t d2 = count == 2 ? r.byte() : 0;
            if ((d1 | d2) & 0x80) return false;
            if (events.size() + tempos.size() >= kMaxSmfEvents) return false;  // refused
            events.push_back({tick, order++, status, d1, d2});
        } else {
            return false;  // system common / real-time bytes have no place in a file
        }
    }
    // The longest track sets the length, including the delta before its end mark, so closing
    // silence counts.
    end_tick = std::max(end_tick, tick);
    return true;
}

}  // namespace

std::optional<MidiSong> parse_smf(const uint8_t* data, size_t size) {
    if (data == nullptr) return std::nullopt;
    Reader r(data, size);
    if (!r.left(14) || std::string(reinterpret_cast<const char*>(data), 4) != "MThd") {
        return std::nullopt;
    }
    r.skip(4);
    uint32_t header_len = r.be(4);
    // With the full header present, the three 2-byte reads below stay in bounds; a longer header
    // has its rest skipped.
    if (header_len < 6 || !r.left(header_len)) return std::nullopt;
    r.be(2);  // format: 0, 1 and 2 are all played as merged tracks
    uint32_t track_count = r.be(2);
    uint32_t division = r.be(2);
    r.skip(header_len - 6);
    if (division == 0) return std::nullopt;

    std::vector<RawEvent> raw;
    std::vector<Tempo> tempos;
    int64_t end_tick = 0;
    int order = 0;
    uint32_t tracks = 0;
    // Fewer tracks than the header declares are accepted. Chunks of another kind are skipped and
    // not counted.
    while (tracks < track_count && r.left(8)) {
        std::string id(reinterpret_cast<const char*>(r.pos()), 4);
        r.skip(4);
        uint32_t len = r.be(4);
        if (!r.left(len)) return std::nullopt;
        if (id == "MTrk") {
            if (!parse_track(Reader(r.pos(), len), order, raw, tempos, end_tick)) {
                return std::nullopt;
            }
            ++tracks;
        }
        r.skip(len);
    }
    if (tracks == 0) return std::nullopt;

    // Note-offs before note-ons at the same tick, so a repeated note is struck again.
    auto is_note_on = [](const RawEvent& e) { return (e.status & 0xF0) == 0x90 && e.data2 > 0; };
    // Program and controller changes also come before the notes of their tick, whichever track
    // holds them. `order` settles the remaining ties, because std::sort does not keep equal
    // elements in place.
    std::sort(raw.begin(), raw.end(), [&](const RawEvent& a, const RawEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (is_note_on(a) != is_note_on(b)) return !is_note_on(a);
        return a.order < b.order;
    });
    std::sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    // Tick to microseconds: SMPTE division is a fixed rate, otherwise the tempo map applies.
    double smpte_us_per_tick = 0;
    if (division & 0x8000) {
        // The high byte is the negative frame rate: 0xE728 means 25 frames of 40 ticks, so 1000 us
        // per tick.
        int fps = -static_cast<int8_t>(division >> 8);
        int per_frame = division & 0xFF;
        if (fps <= 0 || per_frame == 0) return std::nullopt;
        smpte_us_per_tick = 1e6 / (fps * per_frame);
    }
    size_t tempo_i = 0;
    int64_t seg_tick = 0;
    double seg_us = 0;
    // Until the first tempo change a quarter note lasts 500000 us, the MIDI default.
    double us_per_tick = 500000.0 / division;
    // Moves through the tempo map forwards only, so ticks must be passed in non-decreasing order.
    // With 480 ticks per quarter and a change to 250000 us at tick 480, tick 960 gives 500000 +
    // 250000 = 750000 us.
    auto to_us = [&](int64_t tick) -> int64_t {
        if (smpte_us_per_tick > 0) return static_cast<int64_t>(tick * smpte_us_per_tick + 0.5);
        while (tempo_i < tempos.size() && tempos[tempo_i].tick <= tick) {
            seg_us += (tempos[tempo_i].tick - seg_tick) * us_per_tick;
            seg_tick = tempos[tempo_i].tick;
            us_per_tick = static_cast<double>(tempos[tempo_i].us_per_quarter) / division;
            ++tempo_i;
        }
        return static_cast<int64_t>(seg_us + (tick - seg_tick) * us_per_tick + 0.5);
    };

    MidiSong song;
    song.events.reserve(raw.size());
    for (const RawEvent& e : raw)
        song.events.push_back({to_us(e.tick), e.status, e.data1, e.data2});
    if (!raw.empty()) end_tick = std::max(end_tick, raw.back().tick);
    song.length_us = to_us(end_tick);
    return song;
}

std::optional<MidiSong> load_smf(const std::string& path) {
    const int fd = open_regular_file(path.c_str(), kMaxSmfFileBytes);
    if (fd < 0) return std::nullopt;
    // Up to one byte past the limit: a file grown since it was checked is refused too.
    std::vector<uint8_t> bytes;
    size_t got = 0;
    bool failed = false;
    while (got <= kMaxSmfFileBytes) {
        // Grows by 64 KiB at a time and leaves room for at least one byte, so a read of 0 can only
        // mean the end of the file.
        bytes.resize(std::min(got + (size_t{64} << 10), kMaxSmfFileBytes + 1));
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (failed || got > kMaxSmfFileBytes) return std::nullopt;  // unreadable: plays nothing
    // `bytes` may be longer than what was read, so `got` is the size to parse.
    return parse_smf(bytes.data(), got);
}

}  // namespace kavalo::audio
