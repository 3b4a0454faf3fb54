// The entry of the module kavalo-audio.so: the calls on its sound output (audio/loader.cpp).

#include "audio/calls.h"

extern "C" __attribute__((visibility("default"))) const kavalo::audio::AudioCalls*
kavalo_audio_calls() {
    return &kavalo::audio::device_calls();
}
