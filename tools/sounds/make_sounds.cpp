// Writes Kavalo's default music and voices into the program's sound folder:
//   Cafe_GM.mid                a relaxed bossa-style cafe piece, 24 bars at 96 bpm (60 s)
//   b01_クリア.mid             bright jingle, the person won a game
//   b02_ゲームオーバー.mid     game-over jingle, a computer player won a game
//   DX_Jingle10.mid            brass fanfare, the person won the match
//   DX_Jingle14.mid            wistful piano tune, the match was lost
//   yatta.wav, katta.wav       voices, made from speech recorded by espeak-ng at build time
//
// usage: make_sounds OUT_DIR [YATTA_SPEECH.wav KATTA_SPEECH.wav]
//
// Music is written as text a musician can edit:
//   note line   "A4 q., G4 e, A4 q, C5 q | D5 h, ..."   pitch and duration, '|' between bars
//               pitch: C D E F G A B, then # or b, then the octave (C4 = middle C); R = rest;
//               C4+E4+G4 sounds the notes together
//               duration: w h q e s (whole .. sixteenth), '.' dotted, '3' triplet (e3 = one
//               third of a beat), h~e ties durations
//   chord line  "Fmaj7 w | Gm7 h, C7 h"                 chord symbols with durations
//   rhythm      "X..x..x."                              one bar of cells: X accent, x normal,
//               o soft, '.' holds / nothing, '-' stops the held chord
// Every full bar is checked against the time signature, so a miscounted bar stops the build.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/default_files.h"

namespace {

constexpr int kPpq = 480;  // ticks per quarter note

// ---------------------------------------------------------------------------------------------
// Notation

std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\n");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\n");
    return std::string(s.substr(a, b - a + 1));
}

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(trim(s.substr(start, p == std::string_view::npos ? p : p - start)));
        if (p == std::string_view::npos) return out;
        start = p + 1;
    }
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

int pitch_class(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
    }
    fail(std::string("unknown note letter ") + letter);
}

// "C4" = 60, "F#3", "Bb4"; -1 for a rest.
int parse_pitch(const std::string& s) {
    if (s == "R") return -1;
    if (s.size() < 2) fail("bad pitch '" + s + "'");
    int pc = pitch_class(s[0]);
    size_t i = 1;
    for (; i < s.size() && (s[i] == '#' || s[i] == 'b'); ++i) pc += s[i] == '#' ? 1 : -1;
    int octave = std::stoi(s.substr(i));
    return 12 * (octave + 1) + pc;
}

int parse_duration(const std::string& s) {
    int total = 0;
    for (const std::string& part : split(s, '~')) {
        if (part.empty()) fail("bad duration '" + s + "'");
        int t = 0;
        switch (part[0]) {
            case 'w':
                t = 4 * kPpq;
                break;
            case 'h':
                t = 2 * kPpq;
                break;
            case 'q':
                t = kPpq;
                break;
            case 'e':
                t = kPpq / 2;
                break;
            case 's':
                t = kPpq / 4;
                break;
            default:
                fail("bad duration '" + s + "'");
        }
        for (char c : part.substr(1)) {
            if (c == '.') {
                t = t * 3 / 2;
            } else if (c == '3') {
                t = t * 2 / 3;
            } else {
                fail("bad duration '" + s + "'");
            }
        }
        total += t;
    }
    return total;
}

struct Note {
    int start, length, key, velocity;
};

struct Part {
    std::string name;
    int channel = 0;
    int program = 0;  // General MIDI program, counted from 0
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    std::vector<Note> notes;
};

struct Song {
    int bpm = 120;
    int beats_per_bar = 4;
    int end = 0;  // end of the piece in ticks
    std::vector<Part> parts;
    int bar() const { return beats_per_bar * kPpq; }
};

// Repeatable small variations of loudness, so repeated notes do not sound mechanical.
int humanize(int velocity, int salt) {
    uint32_t h = static_cast<uint32_t>(salt) * 2654435761u;
    int delta = static_cast<int>((h >> 16) % 9) - 4;
    return std::clamp(velocity + delta, 1, 127);
}

// Adds a note line starting at `start`; returns the tick after its last note.
// `legato` is the share of each written length that sounds.
int add_line(const Song& song, Part& part, int start, std::string_view line, int velocity,
             double legato = 0.92) {
    int t = start;
    int bar_no = 0;
    std::vector<std::string> bars = split(line, '|');
    for (size_t b = 0; b < bars.size(); ++b) {
        int bar_start = t;
        ++bar_no;
        for (const std::string& tok : split(bars[b], ',')) {
            if (tok.empty()) continue;
            std::istringstream in(tok);
            std::string pitches, dur;
            in >> pitches >> dur;
            if (dur.empty()) fail(part.name + ": '" + tok + "' has no duration");
            int len = parse_duration(dur);
            for (const std::string& p : split(pitches, '+')) {
                int key = parse_pitch(p);
                if (key < 0) continue;
                int sounding = std::max(1, static_cast<int>(len * legato));
                part.notes.push_back(
                    {t, sounding, key, humanize(velocity, t + key + part.channel * 7)});
            }
            t += len;
        }
        // Only the last bar may be short (a final chord that rings out).
        bool last = b + 1 == bars.size();
        if (t - bar_start != song.bar() && !(last && t - bar_start < song.bar())) {
            std::ostringstream msg;
            msg << part.name << ": bar " << bar_no << " lasts " << (t - bar_start) << " ticks, not "
                << song.bar();
            fail(msg.str());
        }
    }
    return t;
}

std::string times(int n, const std::string& token) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? ", " : "") + token;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Chords

struct Chord {
    int start, length;
    int root;                    // pitch class
    std::vector<int> intervals;  // from the root: third, fifth, seventh or sixth, extension
};

std::vector<int> quality_intervals(const std::string& q) {
    static const std::map<std::string, std::vector<int>> table = {
        {"", {4, 7, 12}},         {"m", {3, 7, 12}},      {"7", {4, 7, 10, 14}},
        {"maj7", {4, 7, 11, 14}}, {"m7", {3, 7, 10, 14}}, {"m6", {3, 7, 9, 14}},
        {"6", {4, 7, 9, 14}},     {"m7b5", {3, 6, 10}},   {"dim", {3, 6, 9}},
        {"sus4", {5, 7, 12}},
    };
    auto it = table.find(q);
    if (it == table.end()) fail("unknown chord quality '" + q + "'");
    return it->second;
}

std::vector<Chord> parse_chords(const Song& song, int start, std::string_view line) {
    std::vector<Chord> out;
    int t = start;
    for (const std::string& bar : split(line, '|')) {
        int bar_start = t;
        for (const std::string& tok : split(bar, ',')) {
            std::istringstream in(tok);
            std::string sym, dur;
            in >> sym >> dur;
            int root = pitch_class(sym[0]);
            size_t i = 1;
            if (i < sym.size() && (sym[i] == '#' || sym[i] == 'b')) {
                root += sym[i] == '#' ? 1 : -1;
                ++i;
            }
            int len = parse_duration(dur);
            out.push_back({t, len, (root + 12) % 12, quality_intervals(sym.substr(i))});
            t += len;
        }
        if (t - bar_start > song.bar()) fail("chord bar too long: " + bar);
    }
    return out;
}

const Chord& chord_at(const std::vector<Chord>& chords, int tick) {
    for (const Chord& c : chords) {
        if (tick >= c.start && tick < c.start + c.length) return c;
    }
    return chords.back();
}

// Keys of a chord placed inside [low, low + 12): a close voicing without the root, which the
// bass plays.
std::vector<int> voicing(const Chord& c, int low) {
    std::vector<int> keys;
    for (int iv : c.intervals) {
        int pc = (c.root + iv) % 12;
        int key = low + ((pc - low) % 12 + 12) % 12;
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

int cell_velocity(char c, int base) {
    switch (c) {
        case 'X':
            return std::min(127, base + 18);
        case 'x':
            return base;
        case 'o':
            return std::max(1, base - 22);
    }
    return 0;
}

// Chords struck in the rhythm of `pattern` (one bar, equal cells). Each stroke holds until the
// next one; a chord change always gets a stroke, taken one cell early when the rhythm pushes.
void add_comp(const Song& song, Part& part, const std::vector<Chord>& chords,
              const std::string& pattern, int low, int velocity) {
    if (chords.empty()) return;
    int cell = song.bar() / static_cast<int>(pattern.size());
    int from = chords.front().start;
    int to = chords.back().start + chords.back().length;
    struct Stroke {
        int at;
        int chord_tick;
        char mark;
    };
    std::vector<Stroke> strokes;
    std::vector<int> rests;
    for (int bar = from; bar < to; bar += song.bar()) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            int at = bar + static_cast<int>(i) * cell;
            if (pattern[i] == '-') rests.push_back(at);
            if (cell_velocity(pattern[i], velocity) > 0) strokes.push_back({at, at, pattern[i]});
        }
    }
    for (const Chord& c : chords) {
        auto pushed = std::find_if(strokes.begin(), strokes.end(), [&](const Stroke& s) {
            return s.at >= c.start - cell && s.at <= c.start;
        });
        if (pushed != strokes.end()) {
            pushed->chord_tick = c.start;
        } else {
            strokes.push_back({c.start, c.start, 'x'});
        }
    }
    std::sort(strokes.begin(), strokes.end(),
              [](const Stroke& a, const Stroke& b) { return a.at < b.at; });
    for (size_t i = 0; i < strokes.size(); ++i) {
        int end = i + 1 < strokes.size() ? strokes[i + 1].at : to;
        for (int r : rests) {
            if (r > strokes[i].at && r < end) end = r;
        }
        int len = std::max(cell / 2, end - strokes[i].at - kPpq / 16);
        for (int key : voicing(chord_at(chords, strokes[i].chord_tick), low)) {
            part.notes.push_back(
                {strokes[i].at, len, key,
                 humanize(cell_velocity(strokes[i].mark, velocity), strokes[i].at + key)});
        }
    }
}

// A bass line from chord degrees, one pattern per chord length in beats:
// "1 q., 5 e" plays the root for a dotted quarter, then the fifth; 3, 7 and 8 (the octave)
// follow the chord.
void add_bass(Part& part, const std::vector<Chord>& chords,
              const std::map<int, std::string>& patterns, int low, int velocity) {
    for (const Chord& c : chords) {
        auto it = patterns.find(c.length / kPpq);
        if (it == patterns.end()) fail("no bass pattern for a chord of this length");
        int root = low + ((c.root - low) % 12 + 12) % 12;
        int t = c.start;
        for (const std::string& tok : split(it->second, ',')) {
            std::istringstream in(tok);
            std::string degree, dur;
            in >> degree >> dur;
            int len = parse_duration(dur);
            int key = root;
            if (degree == "3") key = root + c.intervals[0];
            if (degree == "5") key = root + 7;
            if (degree == "7") key = root + (c.intervals.size() > 2 ? c.intervals[2] : 10);
            if (degree == "8") key = root + 12;
            part.notes.push_back({t, len * 9 / 10, key, humanize(velocity, t + key)});
            t += len;
        }
    }
}

// Drum grooves: for each General MIDI drum key, a list of bars in cells (16 per 4/4 bar here),
// the list repeating for `bars` bars.
void add_drums(const Song& song, Part& part, int start, int bars,
               const std::vector<std::pair<int, std::vector<std::string>>>& lanes, int velocity) {
    for (const auto& [key, pattern_bars] : lanes) {
        for (int b = 0; b < bars; ++b) {
            const std::string& cells = pattern_bars[b % pattern_bars.size()];
            int cell = song.bar() / static_cast<int>(cells.size());
            for (size_t i = 0; i < cells.size(); ++i) {
                int v = cell_velocity(cells[i], velocity);
                if (v == 0) continue;
                int at = start + b * song.bar() + static_cast<int>(i) * cell;
                part.notes.push_back({at, cell / 2, key, humanize(v, at + key)});
            }
        }
    }
}

// General MIDI drum keys
constexpr int kKick = 36, kSideStick = 37, kSnare = 38, kClosedHat = 42, kCrash = 49;

// ---------------------------------------------------------------------------------------------
// Standard MIDI File writer (format 1: a tempo track, then one track per part)

void put_varlen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t buf[4];
    int n = 0;
    buf[n++] = v & 0x7F;
    while (v >>= 7) buf[n++] = 0x80 | (v & 0x7F);
    while (n) out.push_back(buf[--n]);
}

void put_be(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back((v >> (8 * i)) & 0xFF);
}

struct TrackEvent {
    int tick;
    int order;  // note-offs first at equal ticks
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> track_chunk(std::vector<TrackEvent> events, int end) {
    std::stable_sort(events.begin(), events.end(), [](const TrackEvent& a, const TrackEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    int now = 0;
    for (const TrackEvent& e : events) {
        put_varlen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    put_varlen(body, std::max(0, end - now));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
    put_be(chunk, body.size(), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

std::vector<uint8_t> meta_text(uint8_t type, const std::string& text) {
    std::vector<uint8_t> b = {0xFF, type};
    put_varlen(b, text.size());
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

void write_midi(const std::string& path, const Song& song, const std::string& title) {
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    put_be(file, 6, 4);
    put_be(file, 1, 2);
    put_be(file, song.parts.size() + 1, 2);
    put_be(file, kPpq, 2);

    uint32_t us_per_quarter = 60000000u / song.bpm;
    std::vector<TrackEvent> tempo = {
        {0, 0, meta_text(0x03, title)},
        {0, 1, {0xFF, 0x58, 0x04, static_cast<uint8_t>(song.beats_per_bar), 0x02, 24, 8}},
        {0,
         2,
         {0xFF, 0x51, 0x03, static_cast<uint8_t>(us_per_quarter >> 16),
          static_cast<uint8_t>(us_per_quarter >> 8), static_cast<uint8_t>(us_per_quarter)}},
    };
    std::vector<uint8_t> t0 = track_chunk(tempo, song.end);
    file.insert(file.end(), t0.begin(), t0.end());

    for (const Part& p : song.parts) {
        uint8_t ch = static_cast<uint8_t>(p.channel);
        std::vector<TrackEvent> ev = {
            {0, 0, meta_text(0x03, p.name)},
            {0, 0, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(p.volume)}},
            {0, 0, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(p.pan)}},
            {0, 0, {static_cast<uint8_t>(0xB0 | ch), 91, static_cast<uint8_t>(p.reverb)}},
            {0, 0, {static_cast<uint8_t>(0xB0 | ch), 93, static_cast<uint8_t>(p.chorus)}},
        };
        if (ch != 9)
            ev.push_back(
                {0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(p.program)}});
        for (const Note& n : p.notes) {
            if (n.key < 0 || n.key > 127) fail(p.name + ": note out of range");
            int off = std::min(n.start + n.length, song.end);
            if (off <= n.start) continue;
            ev.push_back({n.start,
                          2,
                          {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(n.key),
                           static_cast<uint8_t>(n.velocity)}});
            ev.push_back(
                {off, 1, {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(n.key), 64}});
        }
        std::vector<uint8_t> t = track_chunk(ev, song.end);
        file.insert(file.end(), t.begin(), t.end());
    }

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) fail("cannot write " + path);
}

Part make_part(const std::string& name, int channel, int program, int volume, int pan, int reverb,
               int chorus = 0) {
    Part p;
    p.name = name;
    p.channel = channel;
    p.program = program;
    p.volume = volume;
    p.pan = pan;
    p.reverb = reverb;
    p.chorus = chorus;
    return p;
}

// General MIDI programs (counted from 0)
constexpr int kGrandPiano = 0, kElectricPiano = 4, kGlockenspiel = 9, kVibraphone = 11,
              kAcousticBass = 32, kCello = 42, kTimpani = 47, kStrings = 48, kTrumpet = 56,
              kTuba = 58, kMutedTrumpet = 59, kBrassSection = 61, kFlute = 73;

// ---------------------------------------------------------------------------------------------
// The pieces

// Cafe music: vibraphone melody over Rhodes bossa comping, upright bass and brushes.
// Intro 2 bars, A 8 bars, B 8 bars, A' 6 bars ending on the turnaround Gm7 C7, which leads
// back into the intro's Fmaj7 when the game restarts the piece.
Song cafe() {
    Song s;
    s.bpm = 96;
    const std::string chords_line =
        // intro
        "Fmaj7 w | Gm7 h, C7 h |"
        // A
        "Fmaj7 w | Dm7 w | Gm7 w | C7 w | Am7 w | D7 w | Gm7 h, C7 h | Fmaj7 w |"
        // B
        "Bbmaj7 w | Bbm6 w | Am7 w | D7 w | Gm7 w | C7 w | Am7 h, D7 h | Gm7 h, C7 h |"
        // A'
        "Fmaj7 w | Dm7 w | Gm7 w | C7 w | Am7 h, D7 h | Gm7 h, C7 h";
    const std::string melody =
        // intro: a pickup into the tune
        "R w | R h., F4 e, G4 e |"
        // A
        "A4 q., G4 e, A4 q, C5 q | D5 h, C5 e, A4 e, F4 q | G4 q., A4 e, Bb4 q, D5 q |"
        "C5 q., Bb4 e, G4 h | E5 q., D5 e, C5 q, A4 q | F#4 q, A4 e, C5 e, E5 q, D5 q |"
        "Bb4 q, A4 q, G4 q, E4 q | F4 h., R e, C5 e |"
        // B
        "D5 q., C5 e, D5 q, F5 q | Db5 h, C5 e, Bb4 e, G4 q | C5 q., A4 e, E5 h |"
        "D5 q, C5 q, A4 q, F#4 q | G4 q., Bb4 e, D5 q, F5 q | E5 q, D5 e, C5 e, Bb4 h |"
        "C5 q, A4 q, F#4 q, A4 q | Bb4 e, A4 e, G4 q, E4 q, F4 e, G4 e |"
        // A'
        "A4 q., G4 e, A4 q, C5 q | F5 h, E5 e, D5 e, C5 q | Bb4 q., A4 e, G4 q, D5 q |"
        "C5 h., R q | E5 q, C5 q, F#4 q, A4 q | G4 h, R h";

    Part vib = make_part("Vibraphone", 0, kVibraphone, 104, 76, 52, 10);
    Part ep = make_part("Electric piano", 1, kElectricPiano, 90, 48, 40, 40);
    Part bass = make_part("Bass", 2, kAcousticBass, 108, 64, 20);
    Part drums = make_part("Brushes", 9, 0, 100, 64, 30);

    s.end = add_line(s, vib, 0, melody, 92, 0.9);
    std::vector<Chord> chords = parse_chords(s, 0, chords_line);
    add_comp(s, ep, chords, "X..x..x.", 52, 58);
    add_bass(bass, chords, {{4, "1 q., 5 e, 5 q., 1 e"}, {2, "1 q., 5 e"}}, 40, 84);
    add_drums(s, drums, 0, 24,
              {
                  {kClosedHat, {"x.o.x.o.x.o.x.o."}},
                  {kKick, {"x.....x.x.....x."}},
                  {kSideStick, {"x.....x.....x...", "....x.....x....."}},
              },
              56);
    s.parts = {vib, ep, bass, drums};
    return s;
}

// The person won a game: trumpet and glockenspiel over brass chords, a snare pickup and a crash
// on the final chord.
Song win_game() {
    Song s;
    s.bpm = 168;
    const std::string melody = "E5 e, G5 e, C6 q, A5 e, C6 e, D6 q | B5 e, G5 e, C6 h.";
    Part tp = make_part("Trumpet", 0, kTrumpet, 110, 64, 50);
    Part glock = make_part("Glockenspiel", 1, kGlockenspiel, 80, 80, 60);
    Part brass = make_part("Brass", 2, kBrassSection, 82, 44, 50);
    Part bass = make_part("Tuba", 3, kTuba, 96, 64, 30);
    Part drums = make_part("Drums", 9, 0, 90, 64, 40);
    s.end = add_line(s, tp, 0, melody, 104, 0.85);
    add_line(s, glock, 0, melody, 90, 0.85);
    add_comp(s, brass, parse_chords(s, 0, "C h, F q, G q | G q, C h."), "x.x.x.x.", 55, 76);
    add_line(s, bass, 0, "C3 q, G2 q, F2 q, G2 q | G2 q, C3 q, C2 h", 92, 0.8);
    add_drums(s, drums, 0, 1, {{kKick, {"x.......x......."}}, {kSnare, {"....x.......xxxx"}}}, 80);
    add_drums(s, drums, s.bar(), 1, {{kKick, {"x...x..........."}}, {kCrash, {"....X..........."}}},
              86);
    s.parts = {tp, glock, brass, bass, drums};
    return s;
}

// A computer player won a game: a falling muted-trumpet line in C minor to a low C.
Song lose_game() {
    Song s;
    s.bpm = 124;
    Part tp = make_part("Muted trumpet", 0, kMutedTrumpet, 127, 64, 50);
    Part strings = make_part("Strings", 1, kStrings, 40, 44, 60);
    Part tuba = make_part("Tuba", 2, kTuba, 100, 80, 30);
    s.end = add_line(s, tp, 0, "Eb5 e, D5 e, C5 e, G4 e, Ab4 q, B3 q | C4 h", 100, 0.9);
    add_comp(s, strings, parse_chords(s, 0, "Cm h, Fm q, G7 q | Cm h"), "x...x...", 55, 70);
    add_line(s, tuba, 0, "C3 h, F2 q, G2 q | C2 h", 92, 0.9);
    s.parts = {tp, strings, tuba};
    return s;
}

// The person won the match: a brass fanfare with timpani and cymbals, ending on a high C.
Song win_match() {
    Song s;
    s.bpm = 132;
    Part tp = make_part("Trumpet", 0, kTrumpet, 127, 64, 55);
    Part brass = make_part("Brass section", 1, kBrassSection, 100, 40, 55);
    Part strings = make_part("Strings", 2, kStrings, 46, 90, 60);
    Part tuba = make_part("Tuba", 3, kTuba, 96, 64, 40);
    Part timp = make_part("Timpani", 4, kTimpani, 100, 64, 50);
    Part drums = make_part("Cymbals", 9, 0, 90, 64, 50);
    s.end = add_line(s, tp, 0,
                     "G4 e3, G4 e3, G4 e3, C5 q, E5 q, G5 q |"
                     "A5 e3, A5 e3, A5 e3, F5 q, A5 q, C6 q |"
                     "B5 q., A5 e, G5 e, A5 e, B5 e, D6 e |"
                     "C6 w",
                     108, 0.88);
    std::vector<Chord> chords = parse_chords(s, 0, "C w | F w | G7 w | C w");
    add_comp(s, brass, chords, "X.x.x.x.", 53, 74);
    add_comp(s, strings, chords, "x.......", 60, 70);
    add_line(s, tuba, 0,
             "C2 q, C2 q, G2 q, C2 q | F2 q, F2 q, C3 q, F2 q | G2 q, G2 q, D3 q, G2 q | C2 w", 96,
             0.85);
    add_line(s, timp, 0,
             "C3 q, R q, G2 q, R q | F2 q, R q, C3 q, R q |"
             "G2 q, R q, G2 e3, G2 e3, G2 e3, G2 q | " +
                 times(12, "C3 s") + ", C3 q",
             96, 0.9);
    add_drums(s, drums, 0, 4,
              {{kCrash, {"X...............", "X...............", "........", "X..............."}}},
              90);
    s.parts = {tp, brass, strings, tuba, timp, drums};
    return s;
}

// The match was lost: a wistful piano tune in A minor over strings and cello.
Song lose_match() {
    Song s;
    s.bpm = 80;
    Part piano = make_part("Piano", 0, kGrandPiano, 127, 64, 60);
    Part left = make_part("Piano left hand", 1, kGrandPiano, 84, 52, 60);
    Part strings = make_part("Strings", 2, kStrings, 34, 84, 70);
    Part cello = make_part("Cello", 3, kCello, 86, 40, 60);
    Part flute = make_part("Flute", 4, kFlute, 80, 96, 70);
    const std::string melody =
        "E5 q, C5 e, B4 e, A4 q, C5 q | F5 q, E5 e, D5 e, B4 q, G#4 q | A4 h";
    s.end = add_line(s, piano, 0, melody, 100, 0.98);
    add_line(s, flute, 0, "R w | R w | A5 h", 50, 1.0);
    add_line(s, left, 0,
             "A3 e, E4 e, A4 e, E4 e, F3 e, C4 e, F4 e, C4 e |"
             "D3 e, A3 e, C4 e, A3 e, E3 e, B3 e, D4 e, G#3 e |"
             "A2+E3+A3 h",
             62, 1.6);
    add_comp(s, strings, parse_chords(s, 0, "Am h, F h | Dm7 h, E7 h | Am h"), "x.......", 57, 60);
    add_line(s, cello, 0, "A2 h, F2 h | D2 h, E2 h | A2 h", 74, 0.98);
    s.parts = {piano, left, strings, cello, flute};
    return s;
}

// ---------------------------------------------------------------------------------------------
// Voices: espeak-ng's speech, trimmed, levelled and faded, as 16-bit PCM

struct Wave {
    int rate = 22050;
    std::vector<float> samples;  // mono
};

uint32_t le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

Wave read_wave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF")
        fail("not a WAV: " + path);
    Wave w;
    int channels = 1, bits = 0;
    for (size_t p = 12; p + 8 <= d.size();) {
        std::string id(d.begin() + p, d.begin() + p + 4);
        size_t len = le(&d[p + 4], 4);
        size_t body = p + 8;
        len = std::min(len, d.size() - body);
        if (id == "fmt " && len >= 16) {
            channels = static_cast<int>(le(&d[body + 2], 2));
            w.rate = static_cast<int>(le(&d[body + 4], 4));
            bits = static_cast<int>(le(&d[body + 14], 2));
        } else if (id == "data") {
            if (bits != 16 || channels < 1) fail("expected 16-bit PCM: " + path);
            for (size_t i = body; i + 2 * channels <= body + len; i += 2 * channels) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    sum += static_cast<int16_t>(le(&d[i + 2 * c], 2)) / 32768.0f;
                }
                w.samples.push_back(sum / channels);
            }
        }
        p = body + len + (len & 1);
    }
    if (w.samples.empty()) fail("no samples in " + path);
    return w;
}

// Trims the silence around the speech, levels its peak to `peak` and fades both ends.
Wave shape_voice(Wave w, float peak) {
    float top = 0;
    for (float v : w.samples) top = std::max(top, std::fabs(v));
    if (top <= 0) fail("silent speech");
    float gate = top * 0.02f;
    size_t a = 0, b = w.samples.size();
    while (a < b && std::fabs(w.samples[a]) < gate) ++a;
    while (b > a && std::fabs(w.samples[b - 1]) < gate) --b;
    size_t margin = static_cast<size_t>(w.rate / 50);
    a = a > margin ? a - margin : 0;
    b = std::min(w.samples.size(), b + margin);
    std::vector<float> out(w.samples.begin() + a, w.samples.begin() + b);
    float gain = peak / top;
    size_t fade_in = static_cast<size_t>(w.rate / 200), fade_out = static_cast<size_t>(w.rate / 25);
    for (size_t i = 0; i < out.size(); ++i) {
        float g = gain;
        if (i < fade_in) g *= static_cast<float>(i) / fade_in;
        if (out.size() - i <= fade_out) g *= static_cast<float>(out.size() - i) / fade_out;
        out[i] *= g;
    }
    w.samples = std::move(out);
    return w;
}

void write_wave(const std::string& path, const Wave& w) {
    std::vector<uint8_t> d = {'R', 'I', 'F', 'F'};
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) d.push_back((v >> (8 * i)) & 0xFF);
    };
    uint32_t data_len = static_cast<uint32_t>(w.samples.size() * 2);
    put(36 + data_len, 4);
    for (char c : std::string("WAVEfmt ")) d.push_back(static_cast<uint8_t>(c));
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<uint32_t>(w.rate), 4);
    put(static_cast<uint32_t>(w.rate * 2), 4);
    put(2, 2);
    put(16, 2);
    for (char c : std::string("data")) d.push_back(static_cast<uint8_t>(c));
    put(data_len, 4);
    for (float v : w.samples) {
        int s = static_cast<int>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        put(static_cast<uint16_t>(static_cast<int16_t>(s)), 2);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    if (!out) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: make_sounds OUT_DIR [YATTA_SPEECH.wav KATTA_SPEECH.wav]\n";
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    try {
        const auto& names = kavalo::kDefaultSounds;
        write_midi(dir + names[0], cafe(), "Cafe");
        write_midi(dir + names[1], win_game(), "Clear");
        write_midi(dir + names[2], lose_game(), "Game over");
        write_midi(dir + names[3], win_match(), "Fanfare");
        write_midi(dir + names[4], lose_match(), "Next time");
        if (argc == 4) {
            write_wave(dir + names[5], shape_voice(read_wave(argv[2]), 0.7f));
            write_wave(dir + names[6], shape_voice(read_wave(argv[3]), 0.6f));
        }
    } catch (const std::exception& e) {
        std::cerr << "make_sounds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
