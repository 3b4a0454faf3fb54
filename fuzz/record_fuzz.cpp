// libFuzzer target: arbitrary bytes as a game record file and as a record of the history. A
// document or record that is read must be plausible, write itself back to the same games and
// replay without harm (told, never a crash or a hang). A broken property aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"
#include "record/replay.h"

namespace {

using namespace kavalo;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "record_fuzz: property broken: %s\n", what);
    std::abort();
}

void check_games(const std::vector<RecordedGame>& games) {
    for (const RecordedGame& g : games) {
        std::string reason;
        if (!plausible(g, reason)) fail("a game read is not plausible");
        RecordedGame back;
        if (!decode_binary(encode_binary(g), back, reason) || !(back == g)) {
            fail("the binary form does not round-trip");
        }
        replay_game(g, nullptr, true);  // a record that is not its game is told, not played on
    }
    std::vector<RecordedGame> again;
    std::string reason;
    if (!decode_json(encode_json(games), again, reason) || again != games) {
        fail("the JSON form does not round-trip");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<RecordedGame> games;
    std::string reason;
    if (decode_json(bytes, games, reason)) {
        check_games(games);
    } else if (reason.empty()) {
        fail("a refused file without a reason");
    }
    RecordedGame one;
    if (decode_binary(bytes, one, reason)) check_games({one});
    return 0;
}
