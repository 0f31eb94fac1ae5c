// The main of benches whose peers are plain Google Benchmark rows: peers interleaved at random
// and every benchmark repeated, so a busy machine weighs on all of them alike; flags given on
// the command line come later and win.
#pragma once
#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

inline int RunRepeated(int argc, char** argv) {
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repeat[] = "--benchmark_repetitions=5";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args{argv[0], interleave, repeat, aggregates};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
