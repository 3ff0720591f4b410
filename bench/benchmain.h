#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

#include <unistd.h>
#include <vector>

// The console report, counting the runs that failed (SkipWithError): a benchmark whose work did not
// happen makes the program exit with 1, so that a short run of every benchmark catches it.
class FailureCountingReporter final : public benchmark::ConsoleReporter {
public:
    // Coloured only on a terminal, as the library's own report is.
    FailureCountingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            failed += run.error_occurred ? 1 : 0;
        ConsoleReporter::ReportRuns(runs);
    }
    int failed = 0;
};

// The main of every benchmark program, after its application object is made. (The library of
// Debian 12 crashes when every run of a Complexity() family fails: such a program ends with the
// crash's status, still a failure.)
inline int run_benchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed > 0) {
        std::fprintf(stderr, "%d benchmark run(s) failed\n", reporter.failed);
        return 1;
    }
    return 0;
}
