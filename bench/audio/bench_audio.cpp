// How soon a jingle is heard: from setting FileName to its first sound leaving the device.
// The device is SDL's disk driver paced in real time like a sound card (1024-frame buffers);
// "heard" is the first sample of the jingle in the file the driver writes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/device.h"
#include "audio/midi.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kJingle = std::string(KAVALO_SOUND_DIR) + "/b01_クリア.mid";
std::filesystem::path g_output;

// The loudest sample written at or after byte `from`, and the file's size.
int loudest_since(std::uintmax_t from, std::uintmax_t& size) {
    std::ifstream in(g_output, std::ios::binary);
    in.seekg(0, std::ios::end);
    size = static_cast<std::uintmax_t>(in.tellg());
    if (size <= from) return 0;
    std::vector<char> buf(size - from);
    in.seekg(static_cast<std::streamoff>(from));
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    int top = 0;
    for (size_t i = 0; i + 1 < buf.size(); i += 2) {
        int v = static_cast<int16_t>(static_cast<uint8_t>(buf[i]) |
                                     (static_cast<uint8_t>(buf[i + 1]) << 8));
        top = std::max(top, std::abs(v));
    }
    return top;
}

std::uintmax_t file_size() {
    std::error_code ec;
    auto n = std::filesystem::file_size(g_output, ec);
    return ec ? 0 : n;
}

// Waits until the last 50 ms written are quiet, so no earlier sound is taken for the jingle.
std::uintmax_t quiet_point() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        std::uintmax_t size = file_size();
        std::uintmax_t back = 44100 / 20 * 4;
        std::uintmax_t from = size > back ? (size - back) & ~std::uintmax_t(3) : 0;
        std::uintmax_t now;
        if (loudest_since(from, now) < 300) return now & ~std::uintmax_t(3);
    }
}

void BM_JingleFirstSound(benchmark::State& state) {
    kavalo::MidiPlayer midi;
    midi.FileName(kJingle);
    midi.Play();  // the file is read when first needed: the device and soundfont are ready
    if (!kavalo::audio::device_is_open()) {
        state.SkipWithError("no audio device");
        return;
    }
    for (auto _ : state) {
        midi.StopM();
        std::uintmax_t from = quiet_point();
        auto t0 = Clock::now();
        midi.FileName(kJingle);
        midi.Play();
        std::uintmax_t size = 0;
        while (loudest_since(from, size) < 1000) {
            if (Clock::now() - t0 > std::chrono::seconds(2)) {
                state.SkipWithError("the jingle was not heard");
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_JingleFirstSound)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Naming a jingle and reading it, which its first use (here a start, stopped at once) does.
void BM_FileNameAndRead(benchmark::State& state) {
    kavalo::MidiPlayer midi;
    for (auto _ : state) {
        midi.FileName(kJingle);
        midi.Play();
        midi.StopM();
    }
}
BENCHMARK(BM_FileNameAndRead)->Unit(benchmark::kMicrosecond);

// The first use of the device: SDL, the mixer and the soundfont, once per program run.
void BM_DeviceOpen(benchmark::State& state) {
    for (auto _ : state) {
        kavalo::audio::device_close();
        kavalo::MidiPlayer midi;
        midi.FileName(kJingle);
        midi.Play();
        midi.StopM();
    }
}
BENCHMARK(BM_DeviceOpen)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    auto dir =
        std::filesystem::temp_directory_path() / ("kavalo_audio_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    g_output = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", g_output.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kavalo::audio::device_close();
    std::filesystem::remove_all(dir);
    return 0;
}
