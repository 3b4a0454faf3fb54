// libFuzzer target: whole games of the rules engine driven by arbitrary bytes (the random
// source, the person's clicks and answers, menu commands and the table going away during the
// engine's waits). The driver and its checks are in tests/engine/fuzz_play.h, shared with the
// regression tests; a broken rule aborts, so libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>

#include "fuzz_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    kavalo::fuzz::play_bytes(data, size, /*abort_on_failure=*/true);
    return 0;
}

// Every game allocates its texts and every table its engine afresh; the default 256 MB
// quarantine of freed memory makes each run fault in new pages. ASAN_OPTIONS still overrides.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
