// Command-line defaults for benchmarks that print ratios of medians: unless
// the command line says otherwise, `repetitions` repetitions, run in random
// order across the program's benchmarks, so that load on a shared machine
// hits both sides of a ratio alike.
#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace bench_support {

// argv plus the defaults not given there; the strings live as long as the
// returned object. Pass `args.size()` and `args.data()` to benchmark::Initialize.
class DefaultRepetitions {
public:
    DefaultRepetitions(int argc, char** argv, int repetitions = 7) : args_(argv, argv + argc) {
        auto given = [&](const char* flag) {
            for (int i = 1; i < argc; ++i)
                if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
            return false;
        };
        if (!given("--benchmark_repetitions")) added_.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
        if (!given("--benchmark_enable_random_interleaving")) added_.push_back("--benchmark_enable_random_interleaving=true");
        for (auto& a : added_) args_.push_back(a.data());
        count_ = static_cast<int>(args_.size());
    }
    DefaultRepetitions(const DefaultRepetitions&) = delete;
    DefaultRepetitions& operator=(const DefaultRepetitions&) = delete;

    int* argc() { return &count_; }
    char** argv() { return args_.data(); }

private:
    std::vector<std::string> added_;
    std::vector<char*> args_;
    int count_ = 0;
};

}  // namespace bench_support
