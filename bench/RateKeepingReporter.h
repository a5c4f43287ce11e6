#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints as usual and keeps each benchmark's items per second, so that a
// program can print the ratio of two rates taken in the same run.
class RateKeepingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                m_rates[run.benchmark_name()] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median over repetitions where there are any, else the one run;
    // 0 for a benchmark that did not run.
    double rate(const std::string &name) const
    {
        const auto median = m_rates.find(name + "_median");
        if (median != m_rates.end())
            return median->second;
        const auto single = m_rates.find(name);
        return single != m_rates.end() ? single->second : 0;
    }

private:
    std::map<std::string, double> m_rates;
};
