// kavalo-sim [--seed N] [--matches M] [--trace PATH|-]

#include <chrono>
#include <cstdio>

#include "engine/simulator.h"

// Exits with 2 on bad arguments, 1 when the trace cannot be opened or closed, and 0 after help or
// a finished run.
int main(int argc, char** argv) {
    using namespace kavalo;
    SimOptions opt;
    if (!parse_sim_args(argc, argv, opt)) {
        std::fprintf(stderr, "%s\n", kSimUsage);
        return 2;
    }
    if (opt.help) {
        std::printf("%s\n", kSimUsage);
        return 0;
    }
    const uint64_t seed =
        opt.seeded
            ? opt.seed
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

    std::FILE* trace = nullptr;
    if (opt.trace) {
        // A path of "-" sends the trace to standard output, where the summary then follows as the
        // last line.
        trace = opt.trace_path == "-" ? stdout : std::fopen(opt.trace_path.c_str(), "w");
        if (!trace) {
            std::fprintf(stderr, "kavalo-sim: cannot write %s\n", opt.trace_path.c_str());
            return 1;
        }
    }

    Simulation sim(seed, opt.matches);
    sim.set_trace(trace);
    const SimSummary sum = sim.run();
    // Closing writes out what is still buffered, so a full disk may show up only here; stdout is
    // not ours to close.
    if (trace && trace != stdout && std::fclose(trace) != 0) {
        std::fprintf(stderr, "kavalo-sim: cannot write %s\n", opt.trace_path.c_str());
        return 1;
    }
    std::printf("%s\n", summary_json(sum).c_str());
    return 0;
}
