// A console reporter that also keeps each benchmark's real time per
// iteration (nanoseconds; the median when repetitions are asked for, else
// the last run), so a program can print its closing ratios after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RunTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations == 0) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            nsPerIteration_[name] = run.GetAdjustedRealTime() * 1000.0;  // reported in microseconds
        }
    }

    // Nanoseconds per iteration of `name` ("BM_X" or "BM_X/arg"), 0 if it did not run.
    double Ns(const std::string& name) const {
        auto it = nsPerIteration_.find(name);
        return it == nsPerIteration_.end() ? 0.0 : it->second;
    }

    static double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

private:
    std::map<std::string, double> nsPerIteration_;
};

}  // namespace bench_support
