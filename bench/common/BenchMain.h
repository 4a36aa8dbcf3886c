#pragma once
// The main of every benchmark program: runs the benchmarks, then fails the run (exit 1, with a
// line saying so) when the engine logged an error during it, so that a benchmark never reports
// figures of a battle with its pictures missing or its data refused.
#include "engine/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>

inline int runBenchmarksFailingOnEngineErrors(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const unsigned long long before = eng::loggedErrorCount();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const unsigned long long errors = eng::loggedErrorCount() - before;
    if (errors) {
        std::fprintf(stderr, "%s: FAILED: the engine logged %llu error(s) during the benchmarks (see above)\n",
                     argv[0], errors);
        return 1;
    }
    return 0;
}

#define SK_BENCHMARK_MAIN()                                                                    \
    int main(int argc, char** argv) { return runBenchmarksFailingOnEngineErrors(argc, argv); }
