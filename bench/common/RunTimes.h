// A console reporter that also keeps each benchmark's real time per
// iteration (nanoseconds) and its user counters, so a program can print its
// closing ratios after the runs. With --benchmark_repetitions the median of
// the repetitions is kept, else the single run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RunTimes : public benchmark::ConsoleReporter {
public:
    explicit RunTimes(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations == 0 || run.error_occurred) continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            // Plain runs come before their aggregates: a median, when there is one, is kept.
            if (!aggregate && medians_.count(name)) continue;
            if (aggregate) medians_[name] = true;
            // The adjusted time is in the benchmark's display unit.
            nsPerIteration_[name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            for (const auto& [counter, value] : run.counters) counters_[name + "#" + counter] = value.value;
        }
    }

    // Nanoseconds per iteration of `name` ("BM_X" or "BM_X/arg"), 0 if it did not run.
    double Ns(const std::string& name) const {
        auto it = nsPerIteration_.find(name);
        return it == nsPerIteration_.end() ? 0.0 : it->second;
    }

    // The value of user counter `counter` of `name` as reported (rates per second), 0 if absent.
    double Counter(const std::string& name, const std::string& counter) const {
        auto it = counters_.find(name + "#" + counter);
        return it == counters_.end() ? 0.0 : it->second;
    }

    static double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

private:
    std::map<std::string, double> nsPerIteration_;
    std::map<std::string, double> counters_;
    std::map<std::string, bool> medians_;
};

}  // namespace bench_support
