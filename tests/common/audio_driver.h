#pragma once
// SDL's audio driver chosen for the span of a test, and put back however the test ends (a
// failed ASSERT returns early): a later test in the same process gets the device it expects.

#include <stdlib.h>

#include <optional>
#include <string>

#include "audio/device.h"

namespace kavalo::test {

class ScopedAudioDriver {
  public:
    // Closes the device, so that it opens again on `driver` ("dummy", "disk", …).
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* old = ::getenv("SDL_AUDIODRIVER")) saved_ = old;
        audio::device_close();
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        audio::device_close();
        if (saved_)
            ::setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
    }
    ScopedAudioDriver(const ScopedAudioDriver&) = delete;
    ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

  private:
    std::optional<std::string> saved_;
};

}  // namespace kavalo::test
