// Programs linked with the sound output itself (the tests, the benchmarks) use it directly.

#include "audio/calls.h"

namespace kavalo::audio {

const AudioCalls& audio_calls() {
    return device_calls();
}

}  // namespace kavalo::audio
