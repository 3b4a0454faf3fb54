#include "audio/device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/regular_file.h"

namespace kavalo::audio {
namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = 1024;  // about 23 ms: short enough for a jingle to start at once
constexpr int kWaveChannel = 0;
// Voices and jingles last seconds; a larger file is no wave sound of the game.
constexpr std::uint64_t kMaxWaveBytes = std::uint64_t{50} << 20;

struct Device {
    bool tried = false;
    bool open = false;
    bool asleep = false;  // open, with the output closed until something sounds again
    bool exit_hook = false;
    std::mutex mutex;  // guards seq against the audio thread
    std::unique_ptr<Sequencer> seq;
    std::vector<float> buffer;  // audio thread only
    Mix_Chunk* wave = nullptr;  // the last wave started; freed once it no longer plays
};

// Never destroyed: the atexit close and late destructors of players may still reach it.
Device& dev() {
    static Device* d = new Device;
    return *d;
}

// The sound libraries print their device probing errors (no sound card, no server) to stderr;
// the game keeps no log, so they are dropped while the device opens.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

void SDLCALL music_hook(void* arg, Uint8* stream, int len) {
    auto* d = static_cast<Device*>(arg);
    int frames = len / static_cast<int>(2 * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(stream);
    if (d->buffer.size() < static_cast<size_t>(2 * frames)) d->buffer.resize(2 * frames);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->seq->render(d->buffer.data(), frames);
    }
    for (int i = 0; i < 2 * frames; ++i) {
        float v = std::clamp(d->buffer[i], -1.0f, 1.0f);
        out[i] = static_cast<Sint16>(std::lrint(v * 32767.0f));
    }
}

// Only RIFF WAVE files are wave sounds; the mixer would otherwise decode music files too. Only
// a regular file of at most kMaxWaveBytes is opened: a FIFO would block, a device never end.
Mix_Chunk* load_wave(const std::string& path) {
    const int fd = open_regular_file(path.c_str(), kMaxWaveBytes);
    if (fd < 0) return nullptr;
    FILE* fp = fdopen(fd, "rb");
    if (fp == nullptr) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE);
    if (rw == nullptr) {
        std::fclose(fp);
        return nullptr;
    }
    char head[12] = {};
    bool wave = SDL_RWread(rw, head, 1, sizeof head) == sizeof head &&
                std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    if (!wave || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) {
        SDL_RWclose(rw);
        return nullptr;
    }
    return Mix_LoadWAV_RW(rw, 1);
}

void free_wave(Device& d) {
    if (d.wave != nullptr) {
        Mix_FreeChunk(d.wave);
        d.wave = nullptr;
    }
}

// The SDL side: the subsystem and the mixer's output with one wave channel.
bool open_output() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(1);
    return true;
}

void close_output(Device& d) {
    // Unhooking waits for a running callback; the sequencer lock is not held here.
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    free_wave(d);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

bool device_open() {
    Device& d = dev();
    if (d.open && d.asleep) {
        d.asleep = false;
        if (open_output()) {
            Mix_HookMusic(music_hook, &d);
            return true;
        }
        // The output went away: closed, as after a failed first open.
        std::lock_guard<std::mutex> lock(d.mutex);
        d.seq.reset();
        d.open = false;
        return false;
    }
    if (d.tried) return d.open;
    d.tried = true;
    if (!d.exit_hook) {
        d.exit_hook = true;
        std::atexit(device_close);
    }
    // The game keeps its own handling of Ctrl+C and termination, and keeps no log.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Kavalo");
    if (!open_output()) return false;
    d.seq = std::make_unique<Sequencer>(kRate);
    d.open = true;
    Mix_HookMusic(music_hook, &d);
    return true;
}

void device_sleep_if_silent() {
    Device& d = dev();
    if (!d.open || d.asleep || Mix_Playing(kWaveChannel)) return;
    {
        // Only this thread starts sounds; the audio thread can only end them.
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.seq->sounding()) return;
    }
    close_output(d);
    d.asleep = true;
}

bool device_is_awake() {
    return dev().open && !dev().asleep;
}

bool device_is_open() {
    return dev().open;
}

void device_close() {
    Device& d = dev();
    d.tried = false;
    if (!d.open) return;
    if (!d.asleep) close_output(d);
    d.asleep = false;
    std::lock_guard<std::mutex> lock(d.mutex);
    d.seq.reset();
    d.open = false;
}

SequencerLock::SequencerLock() : lock_(dev().mutex) {
    seq_ = dev().seq.get();
}

int device_play_wave(const std::string& path, int mode) {
    if (path.empty() || !device_open()) return 0;
    Device& d = dev();
    bool async = mode == 0 || mode == 1;
    if (async && Mix_Playing(kWaveChannel)) return 0;  // a wave already playing is not cut
    Mix_Chunk* chunk = load_wave(path);
    if (chunk == nullptr) return 0;
    Mix_HaltChannel(kWaveChannel);
    free_wave(d);
    d.wave = chunk;
    if (Mix_PlayChannel(kWaveChannel, chunk, mode == 1 ? -1 : 0) < 0) {
        free_wave(d);
        return 0;
    }
    if (!async) {
        while (Mix_Playing(kWaveChannel)) SDL_Delay(2);
    }
    return 1;
}

bool device_wave_playing() {
    return device_is_awake() && Mix_Playing(kWaveChannel) != 0;
}

void device_stop_wave() {
    if (device_is_awake()) Mix_HaltChannel(kWaveChannel);
}

}  // namespace kavalo::audio
