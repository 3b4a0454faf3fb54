// The simulator: arguments, repeatable output, the trace's form.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/simulator.h"

namespace kavalo {
namespace {

struct ArgsCase {
    std::vector<const char*> args;
    bool ok;
    uint64_t seed;
    int matches;
    const char* trace;
};

TEST(Sim, ParsesArguments) {
    const ArgsCase cases[] = {
        {{}, true, 0, 1, ""},
        {{"--seed", "42"}, true, 42, 1, ""},
        {{"--seed", "18446744073709551615", "--matches", "3"},
         true,
         18446744073709551615ull,
         3,
         ""},
        {{"--trace", "-", "--matches", "2"}, true, 0, 2, "-"},
        {{"--trace", "out.jsonl"}, true, 0, 1, "out.jsonl"},
        {{"--seed"}, false, 0, 0, ""},
        {{"--seed", "-1"}, false, 0, 0, ""},
        {{"--seed", "12x"}, false, 0, 0, ""},
        {{"--seed", "18446744073709551616"}, false, 0, 0, ""},
        {{"--matches", "0"}, false, 0, 0, ""},
        {{"--matches", "two"}, false, 0, 0, ""},
        {{"--trace", ""}, false, 0, 0, ""},
        {{"--seed", "1", "--seed", "2"}, false, 0, 0, ""},
        {{"--speed", "1"}, false, 0, 0, ""},
        {{"extra"}, false, 0, 0, ""},
    };
    for (const ArgsCase& k : cases) {
        std::vector<const char*> argv = {"kavalo-sim"};
        argv.insert(argv.end(), k.args.begin(), k.args.end());
        SimOptions o;
        const bool ok = parse_sim_args(static_cast<int>(argv.size()), argv.data(), o);
        std::string line;
        for (const char* a : k.args) line += std::string(a) + " ";
        ASSERT_EQ(ok, k.ok) << line;
        if (!ok) continue;
        EXPECT_EQ(o.seeded, k.seed != 0) << line;
        EXPECT_EQ(o.seed, k.seed) << line;
        EXPECT_EQ(o.matches, k.matches) << line;
        EXPECT_EQ(o.trace_path, k.trace) << line;
    }
}

std::string run_to_text(uint64_t seed, int matches, SimSummary* sum = nullptr) {
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    Simulation sim(seed, matches);
    sim.set_trace(f);
    const SimSummary s = sim.run();
    std::fputs((summary_json(s) + "\n").c_str(), f);
    std::fclose(f);
    std::string text(buf, len);
    std::free(buf);
    if (sum) *sum = s;
    return text;
}

TEST(Sim, SameSeedSameOutputByteForByte) {
    SimSummary s;
    const std::string a = run_to_text(2024, 3, &s);
    EXPECT_EQ(a, run_to_text(2024, 3));
    EXPECT_NE(a, run_to_text(2025, 3));
    EXPECT_EQ(s.matches, 3);
    EXPECT_EQ(s.games, 30);
    EXPECT_GT(s.seconds, 0);
}

TEST(Sim, TraceLinesHaveTheirKeysInOrder) {
    const std::string text = run_to_text(5, 2);
    std::istringstream in(text);
    std::string line, last;
    int matches = 0, deals = 0, ends = 0, streaks = 0, match_ends = 0;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.front(), '{');
        ASSERT_EQ(line.back(), '}');
        last = line;
        if (line.rfind("{\"ev\":\"match\",\"match\":", 0) == 0) ++matches;
        if (line.rfind("{\"ev\":\"deal\",\"game\":", 0) == 0) {
            ++deals;
            EXPECT_NE(line.find(",\"first\":"), std::string::npos);
            EXPECT_NE(line.find(",\"hands\":[["), std::string::npos);
        }
        if (line.rfind("{\"ev\":\"game_end\",\"game\":", 0) == 0) {
            ++ends;
            for (const char* key : {",\"winner\":", ",\"drawn\":", ",\"tietoi\":", ",\"hands\":[[",
                                    ",\"scores\":[", ",\"totals\":["}) {
                EXPECT_NE(line.find(key), std::string::npos) << key;
            }
        }
        if (line.rfind("{\"ev\":\"streak\",\"p\":", 0) == 0) ++streaks;
        if (line.rfind("{\"ev\":\"match_end\",\"totals\":[", 0) == 0) {
            ++match_ends;
            EXPECT_NE(line.find("],\"ranks\":["), std::string::npos);
        }
        if (line.rfind("{\"ev\":\"draw\"", 0) == 0) {
            EXPECT_NE(line.find(",\"p\":"), std::string::npos);
            EXPECT_NE(line.find(",\"stock_left\":"), std::string::npos);
        }
    }
    EXPECT_EQ(matches, 2);
    EXPECT_EQ(deals, 20);
    EXPECT_EQ(ends, 20);
    EXPECT_EQ(streaks, 20);
    EXPECT_EQ(match_ends, 2);
    EXPECT_EQ(last.rfind("{\"matches\":2,\"games\":20,\"drawn\":", 0), 0u) << last;
}

}  // namespace
}  // namespace kavalo
