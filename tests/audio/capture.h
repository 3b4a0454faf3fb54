#pragma once
// Test support: the SDL disk audio driver as the device, and measurements of what it rendered.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/device.h"
#include "audio/sequencer.h"
#include "common/audio_driver.h"
#include "common/wait_until.h"

namespace kavalo::test {

inline std::string sound(const std::string& name) {
    return std::string(KAVALO_SOUND_DIR) + "/" + name;
}

inline std::filesystem::path fresh_dir(const std::string& tag) {
    static int counter = 0;
    auto dir =
        std::filesystem::temp_directory_path() /
        ("kavalo_audio_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// What the one sequencer holds, looked at without reading a piece that is only named: "" when
// nothing is open (no device, or the piece not read yet), else "STOPPED", "PLAYING" or
// "PAUSED"; the position and length are 0 then.
inline std::string piece_mode() {
    audio::SequencerLock seq;
    if (!seq) return "";
    switch (seq->state()) {
        case audio::Sequencer::State::Playing:
            return "PLAYING";
        case audio::Sequencer::State::Paused:
            return "PAUSED";
        case audio::Sequencer::State::Stopped:
            return "STOPPED";
        case audio::Sequencer::State::Closed:
            break;
    }
    return "";
}
inline long piece_position_ms() {
    audio::SequencerLock seq;
    return seq && seq->state() != audio::Sequencer::State::Closed
               ? static_cast<long>(seq->position_ms())
               : 0;
}
inline long piece_length_ms() {
    audio::SequencerLock seq;
    return seq && seq->state() != audio::Sequencer::State::Closed
               ? static_cast<long>(seq->length_ms())
               : 0;
}
// Waits until the piece is in `mode`.
inline bool wait_piece_mode(const std::string& mode) {
    return wait_for_thread([&] { return piece_mode() == mode; });
}

constexpr int kRate = 44100;
constexpr int kBytesPerFrame = 4;  // 16-bit stereo

// Routes the process's audio device to a raw file, rendered about ten times faster than real
// time. The device opens on first use and is closed by samples() or the destructor.
class DiskCapture {
  public:
    explicit DiskCapture(const char* delay_ms = "1") : dir_(fresh_dir("disk")) {
        file_ = dir_ / "out.raw";
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", delay_ms, 1);
    }
    ~DiskCapture() {
        audio::device_close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }

    double rendered_seconds() const {
        std::error_code ec;
        auto n = std::filesystem::file_size(file_, ec);
        return ec ? 0.0 : static_cast<double>(n) / kBytesPerFrame / kRate;
    }
    // Waits until the device has rendered `seconds` more audio.
    bool wait_audio(double seconds) {
        double target = rendered_seconds() + seconds;
        return wait_for_thread([&] { return rendered_seconds() >= target; });
    }
    // Closes the device and returns everything it rendered, interleaved stereo.
    std::vector<int16_t> samples() {
        audio::device_close();
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<int16_t> out(bytes.size() / 2);
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        }
        return out;
    }

  private:
    ScopedAudioDriver driver_{"disk"};  // put back after the device is closed
    std::filesystem::path dir_, file_;
};

// The stretch of a rendering that sounds: from the first to the last 10 ms window whose level
// is within 40 dB of the loudest window.
struct Span {
    double start = 0, end = 0;  // seconds
    double rms_db = -200;       // level over the span, dBFS
    double peak_db = -200;
    int clipped = 0;  // samples at full scale
    double seconds() const { return end - start; }
};

inline Span measure(const std::vector<int16_t>& s, double range_db = 40) {
    constexpr size_t kWindow = kRate / 100;
    size_t frames = s.size() / 2;
    std::vector<double> level;
    for (size_t w = 0; w + kWindow <= frames; w += kWindow) {
        double sum = 0;
        for (size_t i = 2 * w; i < 2 * (w + kWindow); ++i) sum += double(s[i]) * s[i];
        level.push_back(std::sqrt(sum / (2 * kWindow)) / 32768.0);
    }
    Span span;
    double top = 0;
    for (double l : level) top = std::max(top, l);
    if (top < 1e-4) return span;  // silence
    double gate = top * std::pow(10.0, -range_db / 20);
    size_t first = level.size(), last = 0;
    for (size_t i = 0; i < level.size(); ++i) {
        if (level[i] > gate) {
            first = std::min(first, i);
            last = i;
        }
    }
    span.start = double(first) / 100;
    span.end = double(last + 1) / 100;
    double sum = 0, peak = 0;
    for (size_t i = 2 * first * kWindow; i < 2 * (last + 1) * kWindow; ++i) {
        sum += double(s[i]) * s[i];
        peak = std::max(peak, std::fabs(double(s[i])));
        if (s[i] == 32767 || s[i] == -32768) ++span.clipped;
    }
    span.rms_db = 20 * std::log10(std::sqrt(sum / (2 * (last + 1 - first) * kWindow)) / 32768.0);
    span.peak_db = 20 * std::log10(peak / 32768.0);
    return span;
}

inline double wave_seconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 44) return 0;
    auto le = [&](size_t p, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | d[p + i];
        return v;
    };
    return double(le(40, 4)) / le(32, 2) / le(24, 4);
}

}  // namespace kavalo::test
