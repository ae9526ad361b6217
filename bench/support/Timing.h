// Wall-clock and CPU time of this process, and the runs of one measurement, for the window benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

struct Stamp {
    using Clock = std::chrono::steady_clock;
    Clock::time_point wall;
    double cpu;
    static Stamp Now() {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return {Clock::now(), static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9};
    }
};

// Milliseconds of each run, wall and CPU.
struct Runs {
    std::vector<double> wall, cpu;
    void Add(const Stamp& from, const Stamp& to) {
        wall.push_back(std::chrono::duration<double, std::milli>(to.wall - from.wall).count());
        cpu.push_back((to.cpu - from.cpu) * 1000);
    }
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    static double Max(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    // The medians as the benchmark's counters.
    void Report(benchmark::State& state) const {
        state.counters["wall_ms"] = Median(wall);
        state.counters["cpu_ms"] = Median(cpu);
    }
};
