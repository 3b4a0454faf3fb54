// The program's sound output: the module modules/kavalo-audio.so in the program folder, loaded by
// the first call (when the table window sets up its music), so that the start menu comes up without
// SDL2_mixer, FluidSynth and the libraries they bring. Without the module the program is silent, as
// without a sound device.

#include <dlfcn.h>

#include "audio/calls.h"
#include "settings/settings.h"

namespace kavalo::audio {
namespace {

void no_name(const std::string&) {}
void nothing() {}
void no_play(PlayFrom) {}
PieceState no_state() {
    return PieceState::None;
}
long no_ms() {
    return 0;
}
void no_seek(long) {}
int no_wave(const std::string&, int) {
    return 0;
}

const AudioCalls kSilent{no_name, nothing, no_play, nothing, nothing, no_state,
                         no_ms,   no_seek, no_ms,   nothing, no_wave};

}  // namespace

const AudioCalls& load_audio_module(const std::string& path) {
    // Kept loaded for the rest of the run: its output closes itself at exit.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return kSilent;
    using Entry = const AudioCalls* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(module, "kavalo_audio_calls"));
    const AudioCalls* calls = entry ? entry() : nullptr;
    return calls ? *calls : kSilent;
}

const AudioCalls& audio_calls() {
    static const AudioCalls& calls =
        load_audio_module(program_folder() + "/modules/kavalo-audio.so");
    return calls;
}

}  // namespace kavalo::audio
