#pragma once

// The console report of Google Benchmark, keeping each run's time by name so
// that a benchmark can print its ratios afterwards.

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

class RunTimes final : public benchmark::ConsoleReporter
{
public:
    enum Clock
    {
        CpuTime,
        RealTime
    };

    explicit RunTimes(Clock clock) : clock(clock) {}

    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times[r.benchmark_name()] =
                clock == CpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

private:
    Clock clock;
};
